// rovane --check on the example site and on broken setups: what it names,
// its status, and that it leaves every file as it was.
#include <gtest/gtest.h>

#include "e2e/tools_fixture.h"
#include "formats/net_header.h"
#include "support/packet.h"

namespace rovane::test {
namespace {

// Plain, case-sensitive substring search. The expected parts below often span line breaks, so a
// match also proves that the lines follow one another directly with that exact indentation.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs the check on the fixture's site with nothing altered but one leftover file, and pins the
// counts, resolved paths and closing tally of the report. A change to the example files' lines or
// messages has to be carried over to these strings.
TEST_F(ToolsRun, CheckOfTheExamplesFindsNoProblemAndChangesNothing) {
  // A temporary of an ended run is the export's to remove, never the check's.
  WriteFile(At("fido/chat/.rovane-new-old"), "left");
  // Taken after the leftover is written, so the leftover belongs to the state that must survive; a
  // snapshot taken earlier would differ even if the check touched nothing.
  const auto before = Snapshot(tmp_.path());
  const RunResult r = Rovane({"--check", "data"});
  // Notes do not raise the status: the same report ends with 3 notes and still gives 0.
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Snapshot(tmp_.path()), before);
  for (const char* part : {
           "  Line   9  NODE: 7\n",
           "  Line  35  IN_ALIAS: \"SYSOP\" -> \"N1 U1\"\n",
           "directory FIDO/NETMAIL, found as fido/netmail (relative to the working directory)",
           "directory FIDO/CHAT, found as fido/chat",
           "directory FIDO/TECH, found as fido/tech",
           "2 stored messages, highest number 3; high-water mark 3 in 1.msg; "
           "the next exported message is 4.msg",
           "Line  47  sub 13, area BBS.TECH, host 2: import only",
           "Node list data/BBSDATA.NET: 3 entries",
           "type 3 post, sub type 12: 2 messages, taken by line 46, sub 12 BBS.CHAT",
           "type 3 post, sub type 13: 1 message, deleted with the queue: the SUB: line 47 is "
           "not flagged Y",
           "type 7 email by name: 2 messages, taken by line 42, the netmail entry",
           "note: 1 message would be deleted with the queue unexported: 1 post of subs",
           "the import pass would write P1.NET",
           "No problems, 3 notes.\n",
       }) {
    EXPECT_TRUE(Has(r.output, part)) << part << "\n" << r.output;
  }
  // The search minds case, so the closing "No problems" does not trip it; only the upper-case
  // label of a finding would.
  EXPECT_FALSE(Has(r.output, "PROBLEM")) << r.output;
}

TEST_F(ToolsRun, CheckNamesEveryMistakeOfABrokenSetup) {
  WriteFile(At("data/FIDO.NET"),
            "LOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\n"
            "NDOE: 7\n"  // misspelt: the passes would stop here
            "MAIL: fido/netmail\n"
            "SUB: 12 1 fido/gone BBS.CHAT Y\n"  // a directory that is not there
            "NETID: BOTOM\n"                    // ignored by the reader: said so
            "SUB: 13 1 fido/tech\n");           // a second error, after the first
  // Without this file the check has to report the missing node list, the last part expected below.
  std::filesystem::remove(At("data/BBSDATA.NET"));
  const auto before = Snapshot(tmp_.path());
  const RunResult r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(Snapshot(tmp_.path()), before);
  // The report shows the configured fido/gone in upper case, then as found on disk: the existing
  // folder gets its real spelling, fido, while the missing GONE keeps the upper case.
  for (const char* part : {
           "  Line   5  PROBLEM: Error in FIDO.NET file Line 5 (both passes)\n"
           "              NDOE: 7\n"
           "              no keyword of that name; lines read:\n",
           "  Line   8  NETID: BOTTOM (the value is none of TOP, BOTTOM, OFF",
           "  Line   9  PROBLEM: Error in FIDO.NET file Line 9 (both passes)\n"
           "              SUB: 13 1 fido/tech\n"
           "              the value does not fit the form; the line reads:\n"
           "                SUB: <sub type> <host node> <directory> <area name> <Y|N>\n",
           "PROBLEM: Error in FIDO.NET file: no NODE: line above the first area entry (Line 6)",
           "a run's passes stop at line 5 and never handle it",
           "directory FIDO/GONE, found as fido/GONE (relative to the working directory)\n"
           "    PROBLEM: the directory does not exist\n",
           "PROBLEM: every export pass ends the run at its start without a node list",
       }) {
    EXPECT_TRUE(Has(r.output, part)) << part << "\n" << r.output;
  }
}

TEST_F(ToolsRun, CheckFollowsTheRunsOfTheQueueAndThePackets) {
  // A damaged queue, all ten packet names taken, and a data directory
  // without FIDO.NET: each is a problem of its own.
  const std::string queue = ReadFile(At("data/s7.NET"));
  // Cutting ten bytes shortens the body of the last record only: its header still promises 158
  // bytes, but 158 - 10 = 148 are left, which are the two numbers in the message expected below.
  WriteFile(At("data/s7.NET"), queue.substr(0, queue.size() - 10));
  // Empty files are enough, since it is the names that are taken. They are written in lower case
  // while the report speaks of P1.NET to P10.NET, so the lookup must ignore case.
  for (int n = 1; n <= 10; ++n) WriteFile(At("data/p" + std::to_string(n) + ".net"), "");
  RunResult r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(Has(r.output,
                  "PROBLEM: the queue is damaged at offset 592: record 5: its length "
                  "158 runs past the end of the file (148 body bytes follow)"))
      << r.output;
  EXPECT_TRUE(Has(r.output, "PROBLEM: all of P1.NET to P10.NET exist")) << r.output;

  // The damaged queue and the taken names stay in place; this step asserts only that the missing
  // configuration is reported as well.
  std::filesystem::remove(At("data/FIDO.NET"));
  r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(Has(r.output, "PROBLEM: Can't Find data/FIDO.NET")) << r.output;

  // A data directory that is not there is named as the first problem.
  r = Rovane({"--check", "nowhere"});
  EXPECT_EQ(r.status, 1) << r.output;
  // Heading and problem are matched as one string, so no other finding can stand between them.
  EXPECT_TRUE(Has(r.output, "Data directory nowhere, working directory " + tmp_.path() +
                                "\n  PROBLEM: the data directory does not exist\n"))
      << r.output;
}

// The work file of a stopped run: what its marks log says is done counts
// as taken, and the check says how far the stopped run got.
TEST_F(ToolsRun, CheckSaysHowFarAStoppedRunGotWithItsQueue) {
  std::filesystem::rename(At("data/s7.NET"), At("data/.rovane-s7.NET"));
  std::string mark(8, '\0');
  mark[4] = mark[5] = mark[6] = mark[7] = '\xff';  // the record at offset 0
  WriteFile(At("data/.rovane-s7.NET.marks"), mark);
  const RunResult r = Rovane({"--check", "data"});
  EXPECT_TRUE(Has(r.output, "\nQueue data/.rovane-s7.NET: "));
  EXPECT_TRUE(Has(r.output,
                  "  the work file of a stopped run: the next run is finishing the "
                  "queue of a stopped run (1 of 5 done) before it takes a new one\n"))
      << r.output;
  EXPECT_TRUE(Has(r.output, ": 1 message, taken by an earlier run\n")) << r.output;
}

// Two entries on one directory, however it is written: the import hands
// its mail to the first, the export writes both subs' posts into it.
TEST_F(ToolsRun, CheckNamesTwoEntriesOnOneDirectory) {
  std::string config = ReadFile(At("data/FIDO.NET"));
  EXPECT_FALSE(Has(Rovane({"--check", "data"}).output, "name one directory"));
  const std::string tech = "SUB: 13 2 fido/tech BBS.TECH N";
  config.replace(config.find(tech), tech.size(), "SUB: 13 2 FIDO/./CHAT/ BBS.TECH Y");
  WriteFile(At("data/FIDO.NET"), config);
  const RunResult r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.output,
                  "  PROBLEM: lines 46 and 47 name one directory, fido/chat: a run's "
                  "import pass hands its mail to the first of them that takes it"))
      << r.output;
}

TEST_F(ToolsRun, CheckShowsTheCharacterSets) {
  const std::string config = ReadFile(At("data/FIDO.NET"));
  struct Case {
    std::string lines, says;
    int status;
  };
  const Case cases[] = {
      {"", "\nCharacter sets at the end of FIDO.NET:\n  none (no CHARSET: line)", 0},
      {"CHARSET: IBMPC\nFIDO_CHARSET: utf-8\n",
       "  CHARSET: CP437 (the C library knows it)\n", 0},
      {"CHARSET: IBMPC\nFIDO_CHARSET: utf-8\n",
       "  the board's (CHARSET:): CP437, the C library knows it\n"
       "  exported mail: UTF-8, the C library knows it; marked ^ACHRS: UTF-8 4\n"
       "  imported mail: as its CHRS or CHARSET kludge says, without one taken as UTF-8; "
       "converted to CP437\n",
       0},
      {"CHARSET: CP437\n", "  exported mail: CP437 (no FIDO_CHARSET:), the C library knows it; "
                           "marked ^ACHRS: CP437 2\n", 0},
      {"CHARSET: KLINGON\n",
       "PROBLEM: Character set KLINGON of FIDO.NET Line 1 is not known to the C library", 1},
      {"CHARSET: CP437\nFIDO_CHARSET: UTF-16\n",
       "PROBLEM: Character set UTF-16 of FIDO.NET Line 2 writes NUL bytes, which end a message's "
       "text", 1},
  };
  for (const Case& c : cases) {
    WriteFile(At("data/FIDO.NET"), c.lines + config);
    const RunResult r = Rovane({"--check", "data"});
    EXPECT_EQ(r.status, c.status) << c.lines << r.output;
    EXPECT_TRUE(Has(r.output, c.says)) << c.lines << r.output;
  }
}

TEST_F(ToolsRun, CheckSaysWhetherARunCanOpenItsLog) {
  const std::string config = ReadFile(At("data/FIDO.NET"));
  // The lines to add below the example configuration, a part the report must contain, and the
  // expected exit status.
  struct Case {
    std::string line, says;
    int status;
  };
  // A log that does not exist yet is no problem as long as its folder does. The relative name data
  // resolves against the working directory and so hits the data directory, which cannot be
  // appended to.
  const Case cases[] = {
      {"", "\nLog: none (no LOGFILE: line; a run's --log FILE gives one)\n", 0},
      {"LOGFILE: " + At("rovane.log") + "\nLOGLEVEL: 2\n",
       ", warnings, errors and the run's totals\n  the first run creates it\n", 0},
      {"LOGFILE: " + At("no/rovane.log") + "\n",
       "  PROBLEM: a run cannot create it: its folder " + At("no") + " does not exist\n", 1},
      {"LOGFILE: data\n", "  PROBLEM: a run cannot append to it: it is a directory\n", 1},
  };
  for (const Case& c : cases) {
    // The line goes at the end, so the saved configuration must end with a line break or the two
    // would run together.
    WriteFile(At("data/FIDO.NET"), config + c.line);
    const RunResult r = Rovane({"--check", "data"});
    EXPECT_EQ(r.status, c.status) << c.line << r.output;
    EXPECT_TRUE(Has(r.output, c.says)) << c.line << r.output;
  }
}

// What a run passes over or sends back, said before the run.
TEST_F(ToolsRun, CheckNotesTheQueuedMailThatIsNotExported) {
  // One header serves both messages. The first is built into its own string before the fields
  // change, so the later assignments do not affect it; the sub type 12 stays set for the second.
  NetHeader h;
  h.from_system = 7;  // the gateway's own node: a post it imported, come back
  h.msg_type = kMsgPost;
  h.msg_subtype = 12;
  const std::string post = JoinBody(kMsgPost, {"", "Hi", "GUS #0", "Mon", "x\r\n"});
  const std::string own = BuildNetMessageWithLength(h, post);
  h.from_system = 1;  // the board, to a name without an address
  h.msg_type = kMsgEmailByName;
  // The addressee is a bare name without the "OF zone:net/node" part, so the export would have no
  // address to send to and would return the mail.
  const std::string mail = JoinBody(kMsgEmailByName, {"bob fido", "Hi", "SYSOP #1", "Mon", "x\r\n"});
  // Appending keeps the example's queue, so the counts add up: email by name rises from 2 to 3,
  // while posts of sub type 12 stay at 2 because the gateway's own post is counted on a line of
  // its own.
  WriteFile(At("data/s7.NET"),
            ReadFile(At("data/s7.NET")) + own + BuildNetMessageWithLength(h, mail));
  const RunResult r = Rovane({"--check", "data"});
  // Mail that would be passed over or returned is a note, not a problem, so the status stays 0.
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* part : {
           "type 3 post, sub type 12: 2 messages, taken by line 46",
           "type 3 post, sub type 12, from this gateway's own node: 1 message, passed over: mail "
           "of this gateway's own node, never sent back out\n",
           "note: 1 message of this gateway's own node 7 would be deleted with the queue "
           "unexported: imported mail never goes back out\n",
           "type 7 email by name: 3 messages, taken by line 42, the netmail entry",
           "note: 1 email by name without a FidoNet address, or to this gateway's own, would go "
           "back to the sender, not exported: the addressee is written as name OF "
           "zone:net/node\n",
       }) {
    EXPECT_TRUE(Has(r.output, part)) << part << "\n" << r.output;
  }
}

}  // namespace
}  // namespace rovane::test

namespace rovane::test {
namespace {

// A number typed wrong in an address stops a run's passes: --check names it
// as the line error it is. A run reads a number with text after a blank,
// and a directory with a blank as two fields: --check names both as
// problems, with the reading.
TEST_F(ToolsRun, CheckNamesWhatARunWouldRefuseOrReadPastAsAProblem) {
  WriteFile(At("data/FIDO.NET"),
            "NODE: 7x\nLOCAL: 1\nFZONE: 1\nFNET: 1O0\nFNODE: 5 ; me\nMAIL: fido/netmail\n"
            "SUB: 12 1 fido/my chat BBS.CHAT Y\n");
  const RunResult r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 1) << r.output;
  for (const char* part : {
           "  Line   1  PROBLEM: Error in FIDO.NET file Line 1 (both passes)\n"
           "              NODE: 7x\n"
           "              the number 7 is followed directly by \"x\": a number typed wrong is "
           "refused, so that no mail goes out under it; the line reads:\n",
           "  Line   4  PROBLEM: Error in FIDO.NET file Line 4 (both passes)\n"
           "              FNET: 1O0\n"
           "              the number 1 is followed directly by \"O0\": a number typed wrong is "
           "refused",
           "  Line   5  FNODE: 5\n"
           "            PROBLEM: \"FNODE: 5 ; me\" reads as FNODE: 5 (the text after the number, "
           "\" ; me\", is not read)\n",
           "  Line   7  SUB: sub type 12, host 1, directory FIDO/MY, area CHAT, import only\n"
           "            PROBLEM: 6 fields where a SUB: line has 5",
       }) {
    EXPECT_TRUE(Has(r.output, part)) << part << "\n" << r.output;
  }
  EXPECT_FALSE(Has(r.output, "Warning in FIDO.NET")) << "said once, as a problem\n" << r.output;
  // A SUB: line's host node too.
  WriteFile(At("data/FIDO.NET"), "NODE: 7\nSUB: 12 1x fido/chat BBS.CHAT Y\n");
  const RunResult first = Rovane({"--check", "data"});
  EXPECT_TRUE(Has(first.output,
                  "PROBLEM: Error in FIDO.NET file Line 2 (both passes)\n"
                  "              SUB: 12 1x fido/chat BBS.CHAT Y\n"
                  "              the host node \"1x\" is no number"))
      << first.output;
  EXPECT_FALSE(Has(first.output, "Warning in FIDO.NET")) << first.output;
}

// A number after other white space than a blank (a \v, a \f) is read past
// it, by the run and by --check alike: the check shows what the run takes,
// and neither calls it something else.
TEST_F(ToolsRun, CheckAndTheRunReadANumberAfterAnyWhiteSpaceAlike) {
  std::string config = ReadFile(At("data/FIDO.NET"));
  const std::size_t at = config.find("FNET: 100\n");
  ASSERT_NE(at, std::string::npos);
  config.replace(at, 9, "FNET: \v100");
  WriteFile(At("data/FIDO.NET"), config);
  const RunResult check = Rovane({"--check", "data"});
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_TRUE(Has(check.output, "  Line  17  FNET: 100\n  Line  18")) << check.output;
  EXPECT_FALSE(Has(check.output, "PROBLEM")) << check.output;
  const RunResult run = Rovane({"data"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(Has(run.output, "reads as")) << run.output;
}

// ROVANE.MID whose serials would be given twice keeps the export waiting
// with FTS: Y: a problem then, a note without it; one a run leaves is
// neither.
TEST_F(ToolsRun, CheckNamesMsgIdSerialsThatDoNotAddUp) {
  const std::string config = ReadFile(At("data/FIDO.NET"));
  WriteFile(At("data/ROVANE.MID"), "386d4480\ns3 0 2 386d4470\ns7 0 1 386d4480\n");
  WriteFile(At("data/FIDO.NET"), "FTS: Y\n" + config);
  RunResult r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output,
                  "\nMSGID serials data/ROVANE.MID: last reserved 386d4480, 2 ranges of "
                  "queues in work\n"))
      << r.output;

  WriteFile(At("data/ROVANE.MID"), "386d4480\ns3 0 2 386d4470\ns7 0 1 386d4471\n");
  const std::string said =
      "the MSGID serials are damaged at line 3 (serials 386d4471-386d4471 of s7.NET are given on "
      "line 2 too (to s3.NET))";
  r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(Has(r.output, "MSGID serials data/ROVANE.MID: damaged\n  PROBLEM: " + said +
                                ": no mail is exported until the file is restored or removed\n"))
      << r.output;
  WriteFile(At("data/FIDO.NET"), config);
  r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output, "  note: " + said + " (with FTS: N no run reads it)\n")) << r.output;
}

// A file system with too little room for the mail that waits: the run
// would end part way, so --check names it (the tests' build takes the
// free bytes from ROVANE_FAKE_FREE).
TEST_F(ToolsRun, CheckNamesAFileSystemWithTooLittleRoomForTheMail) {
  const auto check = [&](const char* free) {
    return RunProgram(ROVANE_BINARY, {std::string("ROVANE_FAKE_FREE=") + free}, {"--check", "data"},
                      tmp_.path());
  };
  const RunResult full = check("0");
  EXPECT_EQ(full.status, 1) << full.output;
  const std::string queue = std::to_string(ReadFile(At("data/s7.NET")).size());
  EXPECT_TRUE(Has(full.output,
                  "\nFree space:\n  PROBLEM: the file system of data has 0 bytes "
                  "free, where a run needs about "))
      << full.output;
  EXPECT_TRUE(Has(full.output, "(the import's packet from 5 stored messages of ")) << full.output;
  EXPECT_TRUE(Has(full.output, "; the export's stored messages from the queue's " + queue +
                                   " bytes): it may end with status 255 part way\n"))
      << full.output;
  const RunResult roomy = check("100000000");
  EXPECT_EQ(roomy.status, 0) << roomy.output;
  EXPECT_FALSE(Has(roomy.output, "Free space")) << roomy.output;
}

// What a run must write to: the data directory and each area directory,
// as the run's own user may.
// Names in both cases: a scanner that reads only N.msg never sends 4.MSG;
// the next message is named in lower case all the same.
TEST_F(ToolsRun, CheckNotesAnAreaOfMixedCaseNames) {
  std::filesystem::copy_file(At("fido/chat/3.msg"), At("fido/chat/4.MSG"));
  const RunResult r = Rovane({"--check", "data"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output,
                  "3 stored messages, highest number 4; high-water mark 3 in 1.msg; "
                  "the next exported message is 5.msg\n"
                  "    note: stored message names in mixed case (N.msg and N.MSG)"))
      << r.output;
  EXPECT_EQ(r.output.find("mixed case"), r.output.rfind("mixed case"));  // that area only
}

// What a run must write to: the data directory and each area directory,
// as the run's own user may.
TEST_F(ToolsRun, CheckNamesADataOrAreaDirectoryARunCannotWrite) {
  // Root passes over permission bits, so the directories would still count as writable and the
  // expected problems would not appear.
  if (!CanRunUnprivileged()) GTEST_SKIP() << "root without setpriv: permissions do not bind";
  namespace fs = std::filesystem;
  // The write bits for owner, group and others go together, so it does not matter which class the
  // run's user falls into. Reading and searching stay allowed, and the check can still look
  // inside.
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(At("data"), write, fs::perm_options::remove);
  fs::permissions(At("fido/chat"), write, fs::perm_options::remove);
  const RunResult r = RunRovaneUnprivileged({"--check", "data"}, tmp_.path());
  EXPECT_EQ(r.status, 1) << r.output;
  for (const char* part : {
           "Data directory data, working directory ",
           "  PROBLEM: the data directory cannot be written to: a run can write no packet, no "
           "statistics and cannot take the queue\n",
           "directory FIDO/CHAT, found as fido/chat (relative to the working directory)\n"
           "    PROBLEM: the directory cannot be written to: a run passes the area over\n",
       }) {
    EXPECT_TRUE(Has(r.output, part)) << part << "\n" << r.output;
  }
  // The netmail directory keeps its write permission. Matching its line together with a PROBLEM
  // right below shows that the finding is tied to the directory concerned and not given to each
  // area.
  EXPECT_FALSE(Has(r.output, "FIDO/NETMAIL, found as fido/netmail (relative to the working "
                             "directory)\n    PROBLEM"))
      << r.output;
}

}  // namespace
}  // namespace rovane::test
