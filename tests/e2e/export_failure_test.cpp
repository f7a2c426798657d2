// When a stored message cannot be written, or the queue ends inside a
// message: what the run prints, how it ends, and what stays in the queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>

#include "e2e/export_fixture.h"
#include "export/export.h"
#include "formats/bytes.h"
#include "platform/any_case.h"
#include "platform/dir_sizes.h"
#include "platform/exists.h"
#include "platform/fault.h"
#include "formats/stored_names.h"
#include "platform/file_ops.h"

namespace rovane::test {
namespace {

// A directory that is not there is that area's trouble: it is named, the
// entries after it still export, and its message waits in the kept queue.
TEST_F(ExportRun, AMissingDirectoryIsPassedOverAndItsMessageKept) {
  const std::string sub12 = "SUB: 12 5 fido/echo ECHO_ONE Y\n";
  Config(kExportConfig.substr(0, kExportConfig.find(sub12)) + "SUB: 14 5 fido/missing ECHO_TWO Y\n" +
         sub12);
  const std::string mail = QueuedMail("SYSOP OF 2/3");
  Queue(mail + QueuedPost(14) + QueuedPost(12));
  RunResult r = Run();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(kRule + "1 Messages, 20 Bytes\n\nSub 14:\n" + kHeading +
                          "01 Jan 00  01:00:00    20 N5 U1         All\n"
                          "Can't open directory fido/MISSING: No such file or directory; area "
                          "ECHO_TWO passed over\n" + kRule + "0 Messages, 0 Bytes\n\nSub 12:\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Total time"), std::string::npos);
  EXPECT_EQ(r.output.find("Deleted with the queue"), std::string::npos);
  EXPECT_TRUE(Exists(At("fido/echo/2.msg")));
  const std::string queue = ReadFile(At("data/s2.NET"));
  EXPECT_EQ(TypeAt(queue, 0), kMsgConsumed);
  EXPECT_EQ(TypeAt(queue, mail.size()), kMsgPost);
  EXPECT_EQ(TypeAt(queue, queue.size() - QueuedPost(12).size()), kMsgConsumed);

  MakeDirs(At("fido/missing"));
  r = Run();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Listing(r.output).substr(0, 8), "Sub 14:\n");
  EXPECT_TRUE(Exists(At("fido/missing/2.msg")));
  EXPECT_FALSE(Exists(At("fido/netmail/3.msg")));
  EXPECT_FALSE(Exists(At("fido/echo/3.msg")));
  EXPECT_FALSE(Exists(At("data/s2.NET")));
}

TEST_F(ExportRun, StartOfThePass) {
  struct Case {
    const char* what;
    const char* remove;     // file taken away, if any
    std::string node_list;  // replaces BBSDATA.NET when remove is null
    int status;
    std::string printed;
  };
  const Case cases[] = {
      {"no node list", "data/BBSDATA.NET", "", 255,
       "Loading bbsdata - Can't find data/BBSDATA.NET\n"},
      {"no FIDO.NET", "data/FIDO.NET", "", 255, "1 Entrys\nCan't Find data/FIDO.NET\n"},
      {"node list shorter than a record", nullptr, std::string(67, 'x'), 0,
       "Loading bbsdata - 0 Entrys\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Queue(QueuedPost(12));
    if (c.remove) (void)RemoveFile(At(c.remove));
    else WriteFile(At("data/BBSDATA.NET"), c.node_list);
    const RunResult r = Run();
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.output.find(c.printed), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Total time") == std::string::npos, c.status == 255);
    if (c.remove && std::string(c.remove) == "data/BBSDATA.NET") {
      EXPECT_EQ(r.errors, "rovane: data/BBSDATA.NET: No such file or directory\n");
    }
  }
  // With no node list entries there is no origin line.
  EXPECT_EQ(Stored("fido/echo/2.msg").text, kGateMark + "Name: JOE \r\n\r\nHello\r\r\n" + '\0');
}

// The board may still be writing the message the queue ends inside: it
// stays unconsumed in the queue, and goes out once it has come whole.
TEST_F(ExportRun, QueueEndingInsideAMessage) {
  struct Case {
    const char* what;
    std::size_t cut;  // bytes of the post's body that remain
    const char* message;
  };
  const Case cases[] = {
      {"inside the sender line", 6, "Error in s2 file\n"},
      {"inside the text", 20, "Error in file\n"},
  };
  const std::string whole = QueuedPost(12, "Hello, world\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const std::string queue = QueuedPost(12) + whole.substr(0, kNetHeaderSize + c.cut);
    Queue(queue);
    RunResult r = Run();
    EXPECT_EQ(r.status, 255);
    const std::string out = r.output;
    EXPECT_EQ(out.substr(out.size() - std::string(c.message).size()), c.message) << out;
    const std::string left = ReadFile(At("data/s2.NET"));
    EXPECT_EQ(left.size(), queue.size());
    EXPECT_EQ(TypeAt(left, 0), kMsgConsumed);
    EXPECT_EQ(TypeAt(left, queue.size() - kNetHeaderSize - c.cut), kMsgPost);
    EXPECT_TRUE(Exists(At("fido/echo/2.msg")));  // the whole one before it
    EXPECT_FALSE(Exists(At("fido/echo/3.msg")));

    WriteFile(At("data/s2.NET"), left + whole.substr(kNetHeaderSize + c.cut));
    r = Run();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(Stored("fido/echo/3.msg").text.find("Hello, world\r"), std::string::npos);
    EXPECT_FALSE(Exists(At("fido/echo/4.msg")));
    EXPECT_FALSE(Exists(At("data/s2.NET")));
  }
}

// In-process, with the stored message's create, write or close failing.
class ExportFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    WriteFile(dir_ / "data/FIDO.NET", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
                                      "SUB: 12 5 " + dir_ / "fido/echo" + " ECHO_ONE Y\n");
    WriteFile(dir_ / "data/BBSDATA.NET", "");
    MakeDirs(dir_ / "fido/echo");
    WriteFile(dir_ / "data/s2.NET", QueuedPost(12));
  }
  void TearDown() override { fault::Reset(); }

  // Runs the pass with the `nth` operation `op` failing; the status of its
  // fatal end (-1 when it returned) and what it printed.
  int RunExport(fault::Op op, int nth, std::ostringstream& out, std::ostringstream* err = nullptr) {
    RunState rs;
    rs.listing.out = &out;
    if (err) rs.listing.err = err;
    ConfigReading reading;
    fault::FailNth(op, nth);
    int status = -1;
    try {
      Export(rs, reading, {"rovane", dir_ / "data"});
    } catch (const Fatal& f) {
      status = f.status;
    }
    fault::Reset();
    return status;
  }

  static bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }

  test::TempDir dir_;
};

// Before the batch is recorded as staged, a failure takes its staged
// files back and leaves the queue as it was; once it is (a failing
// number here), nothing goes: the queue stays under its work name with
// its log, and the next run numbers the staged file it finds.
TEST_F(ExportFaults, FailedStoredMessageLeavesNoFileAndTheMessageQueued) {
  // The first rename takes the queue; the second numbers the message.
  const std::pair<fault::Op, int> faults[] = {
      {fault::Op::Create, 1}, {fault::Op::Write, 1}, {fault::Op::Flush, 1}, {fault::Op::Rename, 2}};
  for (const auto& [op, nth] : faults) {
    SCOPED_TRACE(static_cast<int>(op));
    WriteFile(dir_ / "data/s2.NET", QueuedPost(12));
    std::ostringstream out;
    EXPECT_EQ(RunExport(op, nth, out), 255);
    EXPECT_TRUE(EndsWith(out.str(), "Can't write to " + ResolveDir(dir_ / "fido/echo") + "/2.msg\n"))
        << out.str();
    EXPECT_TRUE(FindStoredMessages(dir_ / "fido/echo").empty());
    const bool recorded = op == fault::Op::Rename;
    EXPECT_EQ(std::filesystem::is_empty(dir_ / "fido/echo"), !recorded);  // the staged file
    EXPECT_EQ(Exists(dir_ / "data/s2.NET"), !recorded);
    EXPECT_EQ(Exists(dir_ / "data/.rovane-s2.NET.marks"), recorded);
    if (!recorded) {
      EXPECT_EQ(TypeAt(ReadFile(dir_ / "data/s2.NET"), 0), kMsgPost);
      continue;
    }
    std::ostringstream again;
    EXPECT_EQ(RunExport(op, 0, again), -1) << again.str();
    EXPECT_EQ(test::NamesIn(dir_ / "fido/echo"), (std::set<std::string>{"2.msg"}));
    EXPECT_FALSE(PathExists(dir_ / "data/.rovane-s2.NET"));
    (void)RemoveFile(dir_ / "fido/echo/2.msg");
  }
}

// A reservation of MSGID serials that cannot be written ends the run
// before any serial of it is given: nothing stored, the message queued.
TEST_F(ExportFaults, SerialsThatCannotBeReservedStoreNothing) {
  WriteFile(dir_ / "data/FIDO.NET", "FTS: Y\n" + ReadFile(dir_ / "data/FIDO.NET"));
  std::ostringstream out;
  EXPECT_EQ(RunExport(fault::Op::Create, 1, out), 255);
  EXPECT_NE(out.str().find("Can't write to " + (dir_ / "data") + "/ROVANE.MID"), std::string::npos)
      << out.str();
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "fido/echo"));
  EXPECT_FALSE(Exists(dir_ / "data/ROVANE.MID"));
  EXPECT_EQ(TypeAt(ReadFile(dir_ / "data/s2.NET"), 0), kMsgPost);
}

// A run that finishes such a work file but cannot read a directory
// listing on its way cannot tell a staged message numbered or not where
// that listing is the area's: it passes the area over and keeps the work
// file, and the run after it stores the message once.
TEST_F(ExportFaults, AStagedMessageIsNeverJudgedByAListingThatFailed) {
  bool passed_over = false;
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(nth);
    WriteFile(dir_ / "data/s2.NET", QueuedPost(12));
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "fido/echo")) {
      std::filesystem::remove(e.path());
    }
    std::ostringstream out, blind, again;
    ASSERT_EQ(RunExport(fault::Op::Rename, 2, out), 255);  // left staged
    RunExport(fault::Op::List, nth, blind);
    passed_over = passed_over || blind.str().find("passed over") != std::string::npos;
    EXPECT_EQ(RunExport(fault::Op::List, 0, again), -1) << again.str();
    EXPECT_EQ(test::NamesIn(dir_ / "fido/echo"), (std::set<std::string>{"2.msg"})) << blind.str();
    EXPECT_FALSE(PathExists(dir_ / "data/.rovane-s2.NET"));
  }
  EXPECT_TRUE(passed_over);
}

// The stored messages are staged and recorded, but a number, a mark or a
// sync after the records fails: nothing is taken back, and the next run
// numbers what is still staged and marks what was numbered, so each
// message is stored once. A failing sync of the staged files themselves
// takes them back. A record cut short at the end keeps the queue, so the
// marks are written: a queue that goes is deleted without those of its
// last batch.
TEST_F(ExportFaults, AFailureAfterTheStagedRecordsTakesNothingBack) {
  struct Case {
    fault::Op op;
    int nth;
    std::size_t left;    // stored messages left by the failing run
    const char* names;   // what the last line names
  };
  const Case cases[] = {
      {fault::Op::Write, 3, 0, "data/.rovane-s2.NET.marks"},  // the staged records
      {fault::Op::Write, 4, 2, "data/.rovane-s2.NET.marks"},  // the marks
      {fault::Op::Rename, 3, 1, "fido/echo/3.msg"},           // the second number
      {fault::Op::Sync, 1, 0, "fido/echo/2.msg"},             // the staged files
      {fault::Op::Sync, 2, 0, "data/s2.NET"},                 // the staged records
      {fault::Op::Sync, 3, 2, "fido/echo/2.msg"}};            // the numbers
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.nth));
    WriteFile(dir_ / "data/s2.NET", QueuedPost(12, "<<1>>\r\n") + QueuedPost(12, "<<2>>\r\n") +
                                        QueuedPost(13).substr(0, 10));
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "fido/echo")) {
      std::filesystem::remove(e.path());
    }
    std::ostringstream out, err;
    EXPECT_EQ(RunExport(c.op, c.nth, out, &err), 255);
    EXPECT_TRUE(EndsWith(out.str(), "Can't write to " + ResolveDir(dir_ / c.names) + "\n"))
        << out.str();
    if (c.op == fault::Op::Write) {
      EXPECT_EQ(err.str(), "rovane: " + dir_ / c.names + ": No space left on device\n");
    }
    EXPECT_EQ(FindStoredMessages(dir_ / "fido/echo").size(), c.left);
    // The board writes the rest of the record; the next run ends clean.
    const std::string work = Exists(dir_ / "data/s2.NET") ? "data/s2.NET" : "data/.rovane-s2.NET";
    WriteFile(dir_ / work, ReadFile(dir_ / work) + QueuedPost(13).substr(10));
    std::ostringstream again;
    EXPECT_EQ(RunExport(c.op, 0, again), -1) << again.str();
    std::map<std::string, int> stored;
    for (const DirEntry& e : FindStoredMessages(dir_ / "fido/echo")) {
      const std::string bytes = ReadFile(dir_ / ("fido/echo/" + e.name));
      for (const char* m : {"<<1>>", "<<2>>"})
        stored[m] += bytes.find(m) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(stored, (std::map<std::string, int>{{"<<1>>", 1}, {"<<2>>", 1}}));
    EXPECT_EQ(FindStoredMessages(dir_ / "fido/echo").size(), 2u);
    EXPECT_EQ(test::NamesIn(dir_ / "fido/echo").size(), 2u);  // nothing hidden
    EXPECT_FALSE(PathExists(dir_ / "data/s2.NET"));
    EXPECT_FALSE(PathExists(dir_ / "data/.rovane-s2.NET"));
  }
}

// The marks log goes with its queue; a log that cannot be removed is said
// and fails the run, though its mail is safe: it is removed before a
// fresh queue takes the work name (here by the same run, which looks for
// one once the work file an earlier run left is done).
TEST_F(ExportFaults, AMarksLogThatCannotBeRemovedIsSaid) {
  // A work file an earlier run left, its first post marked in its log.
  WriteFile(dir_ / "data/.rovane-s2.NET", QueuedPost(12) + QueuedPost(12));
  std::string record(8, '\0');
  Put32(reinterpret_cast<std::uint8_t*>(record.data()) + 4, ~0u);
  WriteFile(dir_ / "data/.rovane-s2.NET.marks", record);
  (void)RemoveFile(dir_ / "data/s2.NET");
  std::ostringstream out, err;
  RunState rs;
  rs.listing.out = &out;
  rs.listing.err = &err;
  ConfigReading reading;
  fault::FailNth(fault::Op::Remove, 2);  // the work file's, then its log's
  EXPECT_NO_THROW(Export(rs, reading, {"rovane", dir_ / "data"}));
  fault::Reset();
  const std::string log = dir_ / "data/.rovane-s2.NET.marks";
  EXPECT_TRUE(rs.listing.failed);
  EXPECT_NE(out.str().find("Can't delete " + log + "\n"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "rovane: " + log + ": Input/output error\n");
  EXPECT_EQ(FindStoredMessages(dir_ / "fido/echo").size(), 1u);
  EXPECT_FALSE(PathExists(dir_ / "data/.rovane-s2.NET"));
  EXPECT_FALSE(PathExists(log));
}

// A batch that spans two areas, whose sync fails: the reason names the
// directory of its first message, though that directory is dropped on the
// way out.
TEST_F(ExportFaults, AFailedSyncOfABatchOfTwoAreasNamesItsDirectory) {
  WriteFile(dir_ / "data/FIDO.NET", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
                                    "MAIL: " + dir_ / "fido/a-netmail-directory-of-a-long-name" +
                                    "\nSUB: 12 5 " + dir_ / "fido/echo" + " ECHO_ONE Y\n");
  MakeDirs(dir_ / "fido/a-netmail-directory-of-a-long-name");
  WriteFile(dir_ / "data/s2.NET", QueuedMail("JOE OF 100/7") + QueuedPost(12));
  std::ostringstream out, err;
  const int status = RunExport(fault::Op::Sync, 1, out, &err);
  const std::string netmail = ResolveDir(dir_ / "fido/a-netmail-directory-of-a-long-name");
  EXPECT_EQ(status, 255);
  EXPECT_EQ(err.str(), "rovane: " + netmail + ": Input/output error\n");
  EXPECT_TRUE(EndsWith(out.str(), "Can't write to " + netmail + "/2.msg\n")) << out.str();
  EXPECT_TRUE(FindStoredMessages(dir_ / "fido/echo").empty());
  EXPECT_TRUE(FindStoredMessages(netmail).empty());
  EXPECT_EQ(TypeAt(ReadFile(dir_ / "data/s2.NET"), 0), kMsgEmailByName);
}

}  // namespace
}  // namespace rovane::test

namespace rovane::test {
namespace {

// Whatever fails, the run after it that fails nothing leaves each queued
// message stored once: never lost, never written twice. A failing sync
// of the queue's marks at its end keeps the queue with every message
// marked, those of its last batch too.
TEST_F(ExportFaults, AFailureThenACleanRunStoresEveryMessageOnce) {
  const char* const markers[] = {"<<1>>", "<<2>>", "<<3>>"};
  for (fault::Op op : {fault::Op::Sync, fault::Op::Write, fault::Op::Rename, fault::Op::Create,
                       fault::Op::Flush, fault::Op::Open, fault::Op::List}) {
    int reached = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + ", failing " + std::to_string(nth));
      std::string queue;
      for (const char* m : markers) queue += QueuedPost(12, m + std::string("\r\n"));
      WriteFile(dir_ / "data/s2.NET", queue);
      for (const DirEntry& e : FindStoredMessages(dir_ / "fido/echo")) {
        (void)RemoveFile(dir_ / ("fido/echo/" + e.name));
      }
      std::ostringstream out;
      RunState rs;
      rs.listing.out = &out;
      rs.listing.err = &out;
      ConfigReading reading;
      fault::FailNth(op, nth);
      try {
        Export(rs, reading, {"rovane", dir_ / "data"});
      } catch (const Fatal&) {
      }
      const bool hit = !fault::Pending(op);
      fault::Reset();
      if (!hit) break;
      ++reached;
      std::ostringstream again;
      EXPECT_EQ(RunExport(op, 0, again), -1) << again.str();
      std::map<std::string, int> stored;
      for (const DirEntry& e : FindStoredMessages(dir_ / "fido/echo")) {
        const std::string bytes = ReadFile(dir_ / ("fido/echo/" + e.name));
        for (const char* m : markers) stored[m] += bytes.find(m) != std::string::npos ? 1 : 0;
      }
      EXPECT_EQ(stored, (std::map<std::string, int>{{"<<1>>", 1}, {"<<2>>", 1}, {"<<3>>", 1}}))
          << out.str();
      EXPECT_FALSE(Exists(dir_ / "data/s2.NET"));
    }
    EXPECT_GT(reached, 0);
  }
}

}  // namespace
}  // namespace rovane::test
