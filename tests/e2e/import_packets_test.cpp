// Which packet the import pass writes, and what happens when none is free.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/import_fixture.h"
#include "import/import.h"
#include "platform/fault.h"
#include "platform/file_ops.h"

namespace rovane::test {
namespace {

// One row of the table: the packet names already in data/ before the run, spelled exactly as on
// disk, and the name the run must then pick.
struct PacketCase {
  const char* name;
  std::vector<std::string> present;
  std::string chosen;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PacketCase; without it a failure would print the struct as raw bytes.
void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }

class ImportPacketChoice : public ImportRun, public ::testing::WithParamInterface<PacketCase> {};

// One netmail gives exactly one record, so a size of 1 in the chosen packet shows that the whole
// import went there. The packets already present must still read "old", neither overwritten nor
// appended to.
TEST_P(ImportPacketChoice, TakesFirstFreeName) {
  for (const std::string& p : GetParam().present) WriteFile(dir_ / ("data/" + p), "old");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  ASSERT_EQ(Run().status, 0);
  EXPECT_EQ(Packet(GetParam().chosen).size(), 1u);
  for (const std::string& p : GetParam().present) EXPECT_EQ(ReadFile(dir_ / ("data/" + p)), "old");
}

// Gap shows that the lowest free number wins, not the one after the highest: with P1 and P3 taken
// the run writes P2. LowerCaseCounts has p1.net block P1.NET although the spelling differs.
// NineTaken reaches P10, the last name there is.
INSTANTIATE_TEST_SUITE_P(Table, ImportPacketChoice,
                         ::testing::Values(PacketCase{"None", {}, "P1.NET"},
                                           PacketCase{"FirstThree", {"P1.NET", "P2.NET", "P3.NET"}, "P4.NET"},
                                           PacketCase{"LowerCaseCounts", {"p1.net"}, "P2.NET"},
                                           PacketCase{"Gap", {"P1.NET", "P3.NET"}, "P2.NET"},
                                           PacketCase{"NineTaken",
                                                      {"P1.NET", "P2.NET", "P3.NET", "P4.NET",
                                                       "P5.NET", "P6.NET", "P7.NET", "P8.NET",
                                                       "P9.NET"},
                                                      "P10.NET"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportRun, AllTenPacketsPresentWritesAndMarksNothing) {
  for (int n = 1; n <= 10; ++n) WriteFile(dir_ / Format("data/P%d.NET", n), "old");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  // The whole file is compared later, so any mark set on the message would show up as a
  // difference.
  const std::string before = ReadFile(dir_ / "fido/netmail/2.msg");
  const RunResult r = Run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Listing(r.output), "Error,  couldn't open a P*.NET FILE\n");
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(ReadFile(dir_ / Format("data/P%d.NET", n)), "old");
  EXPECT_EQ(DataFiles().size(), 12u);  // FIDO.NET, ROVANE.DAT and the ten: nothing hidden
  EXPECT_EQ(ReadFile(dir_ / "fido/netmail/2.msg"), before);
}

TEST_F(ImportRun, IdleRunsLeaveNoPacketAndNeverRunOutOfNames) {
  // Eleven runs is one more than the ten names: if each idle run left a packet behind, the last
  // would find none free and end with status 1.
  for (int run = 0; run < 11; ++run) {
    const RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Listing(r.output), "");
  }
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"FIDO.NET", "ROVANE.DAT"}));
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  ASSERT_EQ(Run().status, 0);
  EXPECT_EQ(Packet("P1.NET").size(), 1u);
}

// What a run stopped in the middle of its packet left: one whole record
// and the first half of the next, under the hidden name of a process that
// is gone.
class StoppedRun : public ImportRun {
 protected:
  static constexpr const char* kLeft = "data/.rovane-packet-999999999-0123456789abcdef-1";
  void SetUp() override {
    ImportRun::SetUp();
    NetHeader h;
    h.msg_type = 2;
    whole_ = BuildNetMessageWithLength(h, JoinBody(2, {"", "Left", "Ann", "Mon", "x\r\n"}));
    // The torn tail is a copy of the same record's first 30 bytes, so a recovered packet equal to
    // whole_ proves that the tail was cut off.
    WriteFile(dir_ / kLeft, whole_ + whole_.substr(0, 30));
    Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  }
  std::string whole_;
};

TEST_F(StoppedRun, ItsWholeRecordsArePublishedFirst) {
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  // Searching with rfind from position 0 matches only at the start, so the notice has to come
  // before everything else in the listing.
  EXPECT_EQ(Listing(r.output).rfind("Messages of a stopped run published as data/P1.NET\n", 0),
            0u)
      << r.output;
  EXPECT_EQ(ReadFile(dir_ / "data/P1.NET"), whole_);
  EXPECT_EQ(Packet("P2.NET").size(), 1u);
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"FIDO.NET", "P1.NET", "P2.NET", "ROVANE.DAT"}));
}

TEST_F(StoppedRun, ASecondNameOfAPacketItPublishedIsDroppedNotSentAgain) {
  // Stopped between the link to P1.NET and the unlink of its hidden name.
  (void)RemoveFile(dir_ / kLeft);
  WriteFile(dir_ / "data/P1.NET", whole_);
  // A hard link, not a copy: both names must refer to one file, as they do before the unlink. The
  // call throws if the new name exists, which is why the file from SetUp is removed first.
  std::filesystem::create_hard_link(dir_ / "data/P1.NET", dir_ / kLeft);
  ASSERT_EQ(Run().status, 0);
  EXPECT_EQ(ReadFile(dir_ / "data/P1.NET"), whole_);
  // The new netmail takes P2.NET, and the old record is not published a second time under another
  // name.
  EXPECT_EQ(Packet("P2.NET").size(), 1u);
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"FIDO.NET", "P1.NET", "P2.NET", "ROVANE.DAT"}));
}

TEST_F(StoppedRun, ItsRecordsWaitWhileEveryNameIsTaken) {
  for (int n = 1; n <= 10; ++n) WriteFile(dir_ / Format("data/P%d.NET", n), "old");
  const std::string message = ReadFile(dir_ / "fido/netmail/2.msg");
  const RunResult r = Run();
  EXPECT_EQ(r.status, 1);
  // Adding 5 to kLeft skips its "data/", which the format string already contains.
  EXPECT_EQ(Listing(r.output), Format("Imported messages kept in data/%s for the next run\n"
                                      "Error,  couldn't open a P*.NET FILE\n",
                                      kLeft + 5));
  // Even unpublished, the leftover is trimmed to its whole record.
  EXPECT_EQ(ReadFile(dir_ / kLeft), whole_);
  EXPECT_EQ(ReadFile(dir_ / "fido/netmail/2.msg"), message);

  // The board takes its packets; the next run sends the rest.
  for (int n = 1; n <= 10; ++n) (void)RemoveFile(dir_ / Format("data/P%d.NET", n));
  // With the names free again, the kept record goes out first as P1.NET and the waiting netmail
  // follows in P2.NET.
  ASSERT_EQ(Run().status, 0);
  EXPECT_EQ(ReadFile(dir_ / "data/P1.NET"), whole_);
  EXPECT_EQ(Packet("P2.NET").size(), 1u);
  EXPECT_FALSE(Exists(dir_ / kLeft));
}

// The run holds the data directory's lock: a hidden packet there is a
// stopped run's even where a live process has its id now (process 1
// always lives).
TEST_F(StoppedRun, ItsPacketIsPublishedWhateverProcessHasItsIdNow) {
  const std::string live = "data/.rovane-packet-1-0123456789abcdef-1";
  std::filesystem::rename(dir_ / kLeft, dir_ / live);
  ASSERT_EQ(Run().status, 0);
  EXPECT_EQ(ReadFile(dir_ / "data/P1.NET"), whole_);
  EXPECT_EQ(Packet("P2.NET").size(), 1u);
  EXPECT_FALSE(Exists(dir_ / live));
}

// The area's directory sync fails after the renames: the packet is out,
// and its journal stays, since the marks may not last. A cut then gives
// the message its old, unmarked bytes back, and the board takes the
// packet; the next run marks the message instead of importing it again.
TEST_F(ImportRun, AMarkLostAfterItsPacketWentOutIsMadeAgainNotImportedAgain) {
  WriteFile(dir_ / "data/FIDO.NET", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\nMAIL: " +
                                        dir_ / "fido/netmail" + "\n");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  const std::string original = ReadFile(dir_ / "fido/netmail/2.msg");
  {
    RunState rs;
    std::ostringstream out, err;
    rs.listing.out = &out;
    rs.listing.err = &err;
    ConfigReading reading;
    fault::FailNth(fault::Op::Sync, 2);  // the temporaries' sync, then the directory's
    EXPECT_THROW(Import(rs, reading, {"rovane", dir_ / "data"}), Fatal);
    fault::Reset();
    EXPECT_NE(out.str().find("Error marking " + (dir_ / "fido/netmail/2.msg")), std::string::npos)
        << out.str();
  }
  ASSERT_EQ(Packet("P1.NET").size(), 1u);
  WriteFile(dir_ / "fido/netmail/2.msg", original);
  (void)RemoveFile(dir_ / "data/P1.NET");
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"FIDO.NET", "ROVANE.DAT"})) << r.output;
  EXPECT_NE(ReadFile(dir_ / "fido/netmail/2.msg")
                .find("\x01"
                      "DUZODUZE: 1\r\n"),
            std::string::npos);
}

// A stopped run's journal that cannot be read: any message could have
// its record out already, so nothing is imported.
TEST_F(ImportRun, NothingIsImportedWhileAStoppedRunsJournalCannotBeRead) {
  MakeDirs(dir_ / "data/.rovane-journal-999999999-0123456789abcdef-1");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  const std::string before = ReadFile(dir_ / "fido/netmail/2.msg");
  const RunResult r = Run();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("nothing is imported until it can be read"), std::string::npos)
      << r.output;
  EXPECT_FALSE(Exists(dir_ / "data/P1.NET"));
  EXPECT_EQ(ReadFile(dir_ / "fido/netmail/2.msg"), before);
}

// A line of FIDO.NET that ends the run below an area: what that area's
// batch put in the packet is marked before the run ends, so the next run
// does not bring it to the board again.
TEST_F(ImportRun, ALineThatEndsTheRunComesAfterTheBatchIsMarked) {
  const std::string areas =
      "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\nMAIL: " + dir_ / "fido/netmail" + "\n";
  WriteFile(dir_ / "data/FIDO.NET", areas + "IN_ALIAS: no equals\n");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  const RunResult ended = Run();
  EXPECT_EQ(ended.status, 255) << ended.output;
  EXPECT_NE(ended.output.find("Error in ALIAS Command Line7\n"), std::string::npos) << ended.output;
  EXPECT_EQ(Packet("P1.NET").size(), 1u);
  EXPECT_NE(ReadFile(dir_ / "fido/netmail/2.msg")
                .find("\x01"
                      "DUZODUZE: 1\r\n"),
            std::string::npos);
  WriteFile(dir_ / "data/FIDO.NET", areas);
  const RunResult next = Run();
  EXPECT_EQ(next.status, 0) << next.output;
  EXPECT_FALSE(Exists(dir_ / "data/P2.NET")) << next.output;
}

TEST_F(ImportRun, MissingConfigIsFatal) {
  (void)RemoveFile(dir_ / "data/FIDO.NET");
  const RunResult r = Run();
  EXPECT_EQ(r.status, 255);
  // The test appends "Total time:" itself before calling Listing, unlike the other tests, which
  // pass the output as it is.
  EXPECT_EQ(Listing(r.output + "Total time:"), "Can't Find data/FIDO.NET\n");
  EXPECT_FALSE(Exists(dir_ / "data/P1.NET"));
}

}  // namespace
}  // namespace rovane::test
