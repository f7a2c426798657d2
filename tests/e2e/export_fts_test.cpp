// FTS: Y: the MSGID and PID kludges of every exported message, the tear and
// origin lines of echomail, and the serials that ROVANE.MID reserves.
#include <gtest/gtest.h>

#include "e2e/export_fixture.h"
#include "platform/fs.h"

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

TEST_F(ExportRun, FtsSerialFileFaults) {
  Config("FTS: Y\n" + kExportConfig);
  // Unreadable, or a range of no form or out of order: said, and the clock
  // again.
  RunResult r;
  int n = 2;
  for (const char* junk : {"junk\n", "386d447f\ns2 0 x 386d4380\n", "386d447f\ns2 1 1 386d4380\n",
                           "386d447f\ns2 0 1 386d4380"}) {
    SCOPED_TRACE(junk);
    WriteFile(At("data/ROVANE.MID"), junk);
    Queue(QueuedPost(12));
    r = Run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Error reading data/ROVANE.MID, serials start from the clock\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(Stored("fido/echo/" + std::to_string(n++) + ".msg").text.find(MsgId(kClockSerial)),
              std::string::npos);
  }

  // Unwritable: nothing is written and the message stays queued.
  (void)RemoveFile(At("data/ROVANE.MID"));
  MakeDirs(At("data/ROVANE.MID"));
  Queue(QueuedPost(12));
  r = Run();
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.output.find("Can't write to data/ROVANE.MID"), std::string::npos) << r.output;
  EXPECT_FALSE(Exists(At("fido/echo/6.msg")));
  EXPECT_EQ(TypeAt(ReadFile(At("data/s2.NET")), 0), kMsgPost);
}

}  // namespace
}  // namespace rovane::test
