// The queue as the export pass takes it: kept when the pass does not get
// to its end, records that reach it during the run, a new queue the board
// writes meanwhile, and a work file that an earlier run left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sstream>

#include "e2e/export_fixture.h"
#include "export/export.h"
#include "formats/bytes.h"
#include "formats/msgid_file.h"
#include "formats/stored_names.h"
#include "platform/dir_sizes.h"
#include "platform/exists.h"

namespace rovane::test {
namespace {

const std::string kRequired =
    "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\nNETWORK: Net\n";
const std::string kMail = "MAIL: fido/netmail\n";
const std::string kSub = "SUB: 12 5 fido/echo ECHO_ONE Y\n";

std::string SubListing(const std::vector<std::string>& lines) {
  std::string out = "Sub 12:\n" + kHeading;
  for (const std::string& l : lines) out += "01 Jan 00  01:00:00    " + l + " N5 U1         All\n";
  return out + kRule;
}

TEST_F(ExportRun, AReadingThatStopsKeepsTheQueue) {
  struct Case {
    const char* what;
    std::string config;
    bool mail_out;  // the entry above the error still exports
    std::string printed;
  };
  const Case cases[] = {
      {"line error between the entries", kRequired + kMail + "what is this\n" + kSub, true,
       "Error in FIDO.NET file Line 8\n"},
      {"line error above the entries", kRequired + "what is this\n" + kMail + kSub, false,
       "Error in FIDO.NET file Line 7\n"},
      {"required keyword missing", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\n" + kMail + kSub, false,
       "no FNODE: line"},
      {"no area entry, keywords missing", "NODE: 2\nNETWORK: Net\n", false,
       "Error in FIDO.NET file: no LOCAL: line\n"},
  };
  const std::string mail = QueuedMail("SYSOP OF 2/3");
  const std::string queue = mail + QueuedPost(12) + QueuedPost(13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Config(c.config);
    Queue(queue);
    const RunResult r = Run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(c.printed), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Deleted with the queue"), std::string::npos);  // nothing is
    EXPECT_EQ(Exists(At("fido/netmail/2.msg")), c.mail_out);
    EXPECT_TRUE(FindStoredMessages(At("fido/echo")).empty());
    const std::string left = ReadFile(At("data/s2.NET"));
    std::string want = queue;
    if (c.mail_out) want[8] = want[9] = '\xFF';
    EXPECT_EQ(left, want);
    EXPECT_FALSE(PathExists(At("data/.rovane-s2.NET")));
  }
}

TEST_F(ExportRun, ARecordCutShortKeepsTheQueueUntilItIsWhole) {
  const std::string post13 = QueuedPost(13);
  const std::size_t cuts[] = {10, 30};  // inside the header, inside the body
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    Fresh();
    const std::string queue = QueuedPost(12) + post13.substr(0, cut);
    Queue(queue);
    RunResult r = Run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("data/s2.NET ends inside a message: kept for the next run\n"),
              std::string::npos)
        << r.output;
    std::string left = ReadFile(At("data/s2.NET"));
    EXPECT_EQ(left.substr(10), queue.substr(10));
    EXPECT_EQ(TypeAt(left, 0), kMsgConsumed);

    WriteFile(At("data/s2.NET"), left + post13.substr(cut));
    r = Run();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(Exists(At("data/s2.NET")));
    EXPECT_EQ(FindStoredMessages(At("fido/echo")).size(), 1u);
  }
}

// The marks log beside a work file an earlier run left: what its whole,
// agreeing records name is not exported again; a garbled record, one that
// names no record start, and a tail cut short count for nothing. A log
// with no work file beside it (its queue gone) marks nothing of a fresh
// queue; a queue kept gets the log's marks written into it.
TEST_F(ExportRun, TheMarksLogOfAWorkFileLeftCountsOnlyForIt) {
  auto record = [](std::uint32_t offset, std::uint32_t check) {
    std::string r(8, '\0');
    Put32(reinterpret_cast<std::uint8_t*>(r.data()), offset);
    Put32(reinterpret_cast<std::uint8_t*>(r.data()) + 4, check);
    return r;
  };
  const std::string one = QueuedPost(12, "one\r\n"), two = QueuedPost(12, "two\r\n");
  const auto at_two = static_cast<std::uint32_t>(one.size());
  struct Case {
    const char* what;
    bool work_file;  // else a fresh queue under its own name
    std::string tail;  // appended to the queue
    std::string log;
    std::vector<const char*> exported;
    int status;
  };
  const Case cases[] = {
      {"left", true, "",
       record(0, ~0u) + record(at_two, at_two) + record(3, ~3u) + record(at_two, ~at_two).substr(0, 5),
       {"two"}, 0},
      {"stale", false, "", record(0, ~0u) + record(at_two, ~at_two), {"one", "two"}, 0},
      {"kept", true, QueuedPost(12).substr(0, 10), record(0, ~0u), {"two"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const std::string work = c.work_file ? "data/.rovane-s2.NET" : "data/s2.NET";
    WriteFile(At(work), one + two + c.tail);
    WriteFile(At("data/.rovane-s2.NET.marks"), c.log);
    const RunResult r = Run();
    EXPECT_EQ(r.status, c.status) << r.output;
    // Only the whole record that names the first message counts.
    EXPECT_EQ(r.output.find("data/s2.NET: finishing the queue of a stopped run (1 of 2 done)\n") !=
                  std::string::npos,
              c.work_file)
        << r.output;
    const std::vector<DirEntry> stored = FindStoredMessages(At("fido/echo"));
    ASSERT_EQ(stored.size(), c.exported.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const std::string text = Stored("fido/echo/" + std::to_string(i + 2) + ".msg").text;
      EXPECT_NE(text.find(std::string("\n") + c.exported[i] + "\r"), std::string::npos) << text;
    }
    EXPECT_FALSE(PathExists(At("data/.rovane-s2.NET.marks")));
    if (c.status == 0) {
      EXPECT_FALSE(PathExists(At("data/s2.NET")));
    } else {
      const std::string left = ReadFile(At("data/s2.NET"));
      EXPECT_EQ(TypeAt(left, 0), kMsgConsumed);
      EXPECT_EQ(TypeAt(left, at_two), kMsgConsumed);
    }
  }
}

TEST_F(ExportRun, AWorkFileAnEarlierRunLeftIsFinishedFirst) {
  WriteFile(At("data/.rovane-s2.NET"), Queued(kMsgConsumed, 12, "", "done\r\n") +
                                           QueuedPost(12, "old\r\n") + QueuedPost(13));
  Queue(QueuedPost(12, "new\r\n") + QueuedPost(13));
  const RunResult r = Run();
  EXPECT_EQ(r.status, 0) << r.output;
  // The listing says how far the stopped run got. What each finished
  // queue deleted is counted together, once, at the end.
  EXPECT_EQ(Listing(r.output),
            "data/s2.NET: finishing the queue of a stopped run (1 of 3 done)\n" +
                SubListing({"18"}) + "1 Messages, 18 Bytes\n\n" + SubListing({"18"}) +
                "1 Messages, 18 Bytes\n\n" +
                "Deleted with the queue, not exported: 2 posts of subs without a SUB: line\n");
  EXPECT_NE(Stored("fido/echo/2.msg").text.find("\nold\r"), std::string::npos);
  EXPECT_NE(Stored("fido/echo/3.msg").text.find("\nnew\r"), std::string::npos);
  EXPECT_FALSE(PathExists(At("data/.rovane-s2.NET")));
  EXPECT_FALSE(PathExists(At("data/s2.NET")));

  // Found in any case; its own name is the rest of it.
  Fresh();
  WriteFile(At("data/.ROVANE-S2.net"), QueuedPost(12));
  Config(kRequired + kMail + "what is this\n");
  EXPECT_EQ(Run().status, 1);
  EXPECT_TRUE(Exists(At("data/S2.net")));
  EXPECT_FALSE(PathExists(At("data/.ROVANE-S2.net")));
}

// A queue that cannot be opened where it was taken to (here a link, which
// nothing that writes follows) is said, with its reason, and put back.
TEST_F(ExportRun, AQueueThatCannotBeOpenedIsPutBack) {
  const std::string queue = QueuedPost(12);
  WriteFile(At("elsewhere/queue"), queue);
  std::filesystem::create_symlink("../elsewhere/queue", At("data/s2.NET"));
  const RunResult r = Run();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Can't open data/s2.NET\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.errors, "rovane: data/.rovane-s2.NET: Too many levels of symbolic links\n");
  EXPECT_TRUE(std::filesystem::is_symlink(At("data/s2.NET")));
  EXPECT_EQ(ReadFile(At("elsewhere/queue")), queue);
  EXPECT_TRUE(FindStoredMessages(At("fido/echo")).empty());
}

// The marks log is never read through a link: one to a file elsewhere
// would count mail as sent that never left. The run ends naming the log;
// the queue is kept, and the next run exports the mail.
TEST_F(ExportRun, AMarksLogThatIsALinkIsRefused) {
  std::string record(8, '\0');
  Put32(reinterpret_cast<std::uint8_t*>(record.data()), 0);
  Put32(reinterpret_cast<std::uint8_t*>(record.data()) + 4, ~0u);
  WriteFile(At("elsewhere/marks"), record);
  WriteFile(At("data/.rovane-s2.NET"), QueuedMail("SYSOP OF 2/3"));
  std::filesystem::create_symlink("../elsewhere/marks", At("data/.rovane-s2.NET.marks"));
  const RunResult r = Run();
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.output.find("Can't read data/.rovane-s2.NET.marks\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.errors, "rovane: data/.rovane-s2.NET.marks: Too many levels of symbolic links\n");
  EXPECT_EQ(ReadFile(At("elsewhere/marks")), record);
  EXPECT_TRUE(FindStoredMessages(At("fido/netmail")).empty());
  EXPECT_EQ(TypeAt(ReadFile(At("data/s2.NET")), 0), kMsgEmailByName);

  const RunResult again = Run();
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(FindStoredMessages(At("fido/netmail")).size(), 1u);
  EXPECT_EQ(ReadFile(At("elsewhere/marks")), record);
}

// Standard output of an in-process run that does something once, as soon
// as `when` has been printed: the board writing while the pass runs.
class ActOnOutput : public std::stringbuf {
 public:
  ActOnOutput(std::string when, std::function<void()> act)
      : when_(std::move(when)), act_(std::move(act)) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::streamsize r = std::stringbuf::xsputn(s, n);
    if (act_ && str().find(when_) != std::string::npos) std::exchange(act_, nullptr)();
    return r;
  }

 private:
  std::string when_;
  std::function<void()> act_;
};

class ExportWhileTheBoardWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    WriteFile(dir_ / "data/BBSDATA.NET", "");
    MakeDirs(dir_ / "fido/echo");
    MakeDirs(dir_ / "fido/netmail");
    Config("");
  }
  void Config(const std::string& extra) {
    WriteFile(dir_ / "data/FIDO.NET", kRequired + "MAIL: " + dir_ / "fido/netmail\n" + extra +
                                          "SUB: 12 5 " + dir_ / "fido/echo" + " ECHO_ONE Y\n");
  }
  std::string Queue() const { return dir_ / "data/s2.NET"; }
  std::string Work() const { return dir_ / "data/.rovane-s2.NET"; }

  // The pass, doing `act` once the first exported message has been listed.
  std::string Run(std::function<void()> act) {
    ActOnOutput buf("U1         ", std::move(act));
    std::ostream out(&buf);
    std::ostringstream errors;
    RunState rs;
    rs.listing.out = &out;
    rs.listing.err = &errors;
    ConfigReading reading;
    Export(rs, reading, {"rovane", dir_ / "data"});
    return buf.str();
  }
  std::size_t Echoes() { return FindStoredMessages(dir_ / "fido/echo").size(); }

  TempDir dir_;
};

TEST_F(ExportWhileTheBoardWrites, ARecordAppendedToTheTakenQueueGoesOutToo) {
  WriteFile(Queue(), QueuedPost(12, "first\r\n"));
  const std::string late = QueuedMail("SYSOP OF 2/3", "late\r\n") + QueuedPost(12, "late\r\n");
  const std::string out = Run([&] {
    std::string q = ReadFile(Work());
    WriteFile(Work(), q + late);
  });
  EXPECT_EQ(Echoes(), 2u) << out;
  EXPECT_NE(ReadStoredMessage(dir_ / "fido/echo/3.msg").text.find("\nlate\r"), std::string::npos);
  EXPECT_TRUE(Exists(dir_ / "fido/netmail/2.msg"));
  EXPECT_FALSE(PathExists(Work()));
  EXPECT_FALSE(PathExists(Queue()));
}

TEST_F(ExportWhileTheBoardWrites, RecordsAppendedGetAFurtherRangeOfSerials) {
  Config("FTS: Y\n");
  WriteFile(Queue(), QueuedPost(12, "first\r\n"));
  const std::string late = QueuedMail("SYSOP OF 2/3", "late\r\n") + QueuedPost(12, "late\r\n");
  Run([&] { WriteFile(Work(), ReadFile(Work()) + late); });
  const Expected<MsgIdFile> decoded = DecodeMsgIdFile(ReadFile(dir_ / "data/ROVANE.MID"));
  ASSERT_TRUE(decoded);
  const MsgIdFile& f = *decoded;
  ASSERT_EQ(f.ranges.size(), 2u);
  EXPECT_EQ(f.ranges[0].first, 0u);
  EXPECT_EQ(f.ranges[0].count, 1u);
  EXPECT_EQ(f.ranges[1].first, 1u);
  EXPECT_EQ(f.ranges[1].count, 2u);
  EXPECT_EQ(f.ranges[1].base, f.ranges[0].base + 1);
  EXPECT_EQ(f.last, f.ranges[1].base + 1);
  // Record i of the work file has the serial of its range plus its place.
  const auto has = [&](const std::string& msg, std::uint32_t serial) {
    const std::string id = Format("\x01MSGID: 1:100/1 %08lx\r", static_cast<unsigned long>(serial));
    return ReadStoredMessage(dir_ / msg).text.find(id) != std::string::npos;
  };
  EXPECT_TRUE(has("fido/echo/2.msg", f.ranges[0].base));
  EXPECT_TRUE(has("fido/netmail/2.msg", f.ranges[1].base));
  EXPECT_TRUE(has("fido/echo/3.msg", f.ranges[1].base + 1));
}

TEST_F(ExportWhileTheBoardWrites, ANewQueueIsLeftForTheNextRun) {
  WriteFile(Queue(), QueuedPost(12, "first\r\n"));
  const std::string fresh = QueuedPost(12, "fresh\r\n");
  Run([&] { WriteFile(Queue(), fresh); });
  EXPECT_EQ(Echoes(), 1u);
  EXPECT_EQ(ReadFile(Queue()), fresh);
  EXPECT_FALSE(PathExists(Work()));
}

TEST_F(ExportWhileTheBoardWrites, AKeptQueueStaysAsideWhenTheBoardWroteANewOne) {
  Config("what is this\n");  // the netmail entry exports, then the reading stops
  const std::string mail = QueuedMail("SYSOP OF 2/3");
  WriteFile(Queue(), mail + QueuedPost(12, "old\r\n"));
  const std::string fresh = QueuedPost(12, "fresh\r\n");
  Run([&] { WriteFile(Queue(), fresh); });
  EXPECT_EQ(ReadFile(Queue()), fresh);
  EXPECT_EQ(TypeAt(ReadFile(Work()), 0), kMsgConsumed);

  // Next run: the old queue first, then the new one.
  Config("");
  Run(nullptr);
  EXPECT_NE(ReadStoredMessage(dir_ / "fido/echo/2.msg").text.find("\nold\r"), std::string::npos);
  EXPECT_NE(ReadStoredMessage(dir_ / "fido/echo/3.msg").text.find("\nfresh\r"), std::string::npos);
  EXPECT_FALSE(Exists(dir_ / "fido/netmail/3.msg"));
  EXPECT_FALSE(PathExists(Work()));
  EXPECT_FALSE(PathExists(Queue()));
}

}  // namespace
}  // namespace rovane::test
