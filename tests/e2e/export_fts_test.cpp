// FTS: Y: the MSGID and PID kludges of every exported message, the tear and
// origin lines of echomail, and the serials that ROVANE.MID reserves.
#include <gtest/gtest.h>

#include "e2e/export_fixture.h"
#include "platform/file_ops.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

const std::string kClockSerial = "386d4380";  // kExportNow
const std::string kPid = "\x01" "PID: rovane 1.05\r\n";

std::string MsgId(const std::string& serial) { return "\x01" "MSGID: 1:100/1 " + serial + "\r\n"; }

TEST_F(ExportRun, FtsKludgesTearAndOriginLines) {
  struct Case {
    const char* what;
    std::string config_extra;
    std::string queued;
    std::string dir;
    std::string text;  // after the gate mark, MSGID and PID
    std::string mark = kGateMark;
  };
  const std::string body = "Name: JOE \r\n\r\nHello\r";
  const std::string fts_origin = "---\r * Origin: Net: The Board [555-1234] - Node 5 (1:100/1)\r";
  const Case cases[] = {
      {"echomail, bottom", "", QueuedPost(12), "echo", body + "\r\n" + fts_origin},
      {"echomail, top", "NETID: TOP\n", QueuedPost(12), "echo", fts_origin + body + "\r\n"},
      {"echomail, off", "NETID: OFF\n", QueuedPost(12), "echo", body + "\r\n"},
      {"echomail from a node not in the node list", "", QueuedPost(12, "Hello\r\n", 9), "echo",
       body + "\r\n---\r * Origin: Net - Node 9 (1:100/1)\r", "\x01" "DUZODUZE: 1 Net N9 U1\r\n"},
      {"netmail keeps its origin line", "", QueuedMail("SYSOP OF 2/3"), "netmail",
       body + "\r\n" + kOrigin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Config("FTS: Y\n" + c.config_extra + kExportConfig);
    Queue(c.queued);
    const RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Stored("fido/" + c.dir + "/2.msg").text,
              c.mark + MsgId(kClockSerial) + kPid + c.text + "\0"s);
  }
}

TEST_F(ExportRun, FtsSerialsAreReservedAcrossRuns) {
  Config("FTS: Y\n" + kExportConfig);
  Queue(QueuedPost(12) + QueuedMail("SYSOP OF 2/3"));
  ASSERT_EQ(Run().status, 0);
  // One range for the queue's records, by their place in the file.
  EXPECT_EQ(ReadFile(At("data/ROVANE.MID")), "386d4381\ns2 0 2 386d4380\n");
  EXPECT_NE(Stored("fido/echo/2.msg").text.find(MsgId("386d4380")), std::string::npos);
  EXPECT_NE(Stored("fido/netmail/2.msg").text.find(MsgId("386d4381")), std::string::npos);

  // The next queue goes on above the last serial, whatever the clock says;
  // the finished queue's range is dropped.
  Queue(QueuedPost(12));
  ASSERT_EQ(Run().status, 0);
  EXPECT_NE(Stored("fido/echo/3.msg").text.find(MsgId("386d4382")), std::string::npos);
  EXPECT_EQ(ReadFile(At("data/ROVANE.MID")), "386d4382\ns2 0 1 386d4382\n");

  // A file of the form before ranges: its serial is the last one reserved.
  WriteFile(At("data/ROVANE.MID"), "386d457f\n");
  Queue(QueuedPost(12));
  ASSERT_EQ(Run().status, 0);
  EXPECT_NE(Stored("fido/echo/4.msg").text.find(MsgId("386d4580")), std::string::npos);
}

TEST_F(ExportRun, FtsWorkFileLeftKeepsItsSerials) {
  // A killed run left its work file, one message exported and unmarked:
  // exported again, it gets the serial its range gave it; a record past
  // the ranges gets a new one above the last.
  Config("FTS: Y\n" + kExportConfig);
  WriteFile(At("data/.rovane-s2.NET"), QueuedPost(12) + QueuedMail("SYSOP OF 2/3") + QueuedPost(12));
  WriteFile(At("data/ROVANE.MID"), "6b2b8300\ns2 0 1 6b2b829f\ns2 1 1 6b2b82ff\n");
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(Stored("fido/echo/2.msg").text.find(MsgId("6b2b829f")), std::string::npos);
  EXPECT_NE(Stored("fido/netmail/2.msg").text.find(MsgId("6b2b82ff")), std::string::npos);
  EXPECT_NE(Stored("fido/echo/3.msg").text.find(MsgId("6b2b8301")), std::string::npos);
  EXPECT_FALSE(Exists(At("data/.rovane-s2.NET")));
}

TEST_F(ExportRun, FtsSerialFileThatDoesNotAddUpKeepsTheExportWaiting) {
  Config("FTS: Y\n" + kExportConfig);
  // Of no form, out of order, or serials that would be given twice: named
  // with its line, and nothing is exported; the queue and the file stay
  // as they are.
  struct Case {
    const char* file;
    std::string said;  // after "data/ROVANE.MID is damaged at "
  };
  const std::string no_range =
      "no range of serials (s<node> <first record> <records> <serial>, each node's in order)";
  const Case cases[] = {
      {"junk\n", "line 1 (the last reserved serial has no 8 hex digits)"},
      {"386d447f\ns2 0 x 386d4380\n", "line 2 (" + no_range + ")"},
      {"386d447f\ns2 1 1 386d4380\n", "line 2 (" + no_range + ")"},
      {"386d447f\ns2 0 1 386d4380", "line 2 (" + no_range + ")"},
      {"386d447f\ns2 0 2 386d447f\n",
       "line 2 (serials 386d447f-386d4480 of s2.NET reach above the last reserved serial, "
       "386d447f)"},
      {"386d4480\ns2 0 2 386d4470\ns3 0 4 386d446e\n",
       "line 3 (serials 386d446e-386d4471 of s3.NET are given on line 2 too (to s2.NET))"},
      {"386d4480\ns3 0 2 386d4470\ns3 2 1 386d4471\n",
       "line 3 (serials 386d4471-386d4471 of s3.NET are given on line 2 too (to s3.NET))"},
      {"ffffffff\ns2 0 2 ffffffff\n",
       "line 2 (serials ffffffff-100000000 of s2.NET pass ffffffff)"},
  };
  const std::string queued = QueuedPost(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(At("data/ROVANE.MID"), c.file);
    Queue(queued);
    const RunResult r = Run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("data/ROVANE.MID is damaged at " + c.said +
                            ": no mail is exported until it is restored or removed\n"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(Exists(At("fido/echo/2.msg")));
    EXPECT_EQ(ReadFile(At("data/s2.NET")), queued);
    EXPECT_EQ(ReadFile(At("data/ROVANE.MID")), c.file);
  }

  // Ranges of several nodes' queues in work, apart and below the last
  // serial, are what a run leaves: read, and kept beside the new range.
  WriteFile(At("data/ROVANE.MID"), "386d4480\ns3 0 2 386d4470\ns4 0 1 386d4480\n");
  ASSERT_EQ(Run().status, 0);
  EXPECT_NE(Stored("fido/echo/2.msg").text.find(MsgId("386d4481")), std::string::npos);
  EXPECT_EQ(ReadFile(At("data/ROVANE.MID")),
            "386d4481\ns3 0 2 386d4470\ns4 0 1 386d4480\ns2 0 1 386d4481\n");

  // Unreadable: the reason, and the export waits as well.
  (void)RemoveFile(At("data/ROVANE.MID"));
  MakeDirs(At("data/ROVANE.MID"));
  Queue(queued);
  const RunResult r = Run();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Error reading data/ROVANE.MID: no mail is exported until it can be "
                          "read\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.errors.find("rovane: data/ROVANE.MID: Is a directory\n"), std::string::npos)
      << r.errors;
  EXPECT_FALSE(Exists(At("fido/echo/3.msg")));
  EXPECT_EQ(ReadFile(At("data/s2.NET")), queued);

  // Without FTS: Y no serial is given, and the file is not read.
  Config(kExportConfig);
  ASSERT_EQ(Run().status, 0);
  EXPECT_TRUE(Exists(At("fido/echo/3.msg")));
}

}  // namespace
}  // namespace rovane::test
