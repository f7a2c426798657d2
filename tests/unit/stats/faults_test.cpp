// Failures to read or write the statistics files leave every file whole.
#include <filesystem>

#include "stats_fixture.h"

namespace rovane::test {
namespace {

using StatsFaultTest = StatsTest;

// Counts every entry directly in the folder, subfolders and hidden names included, so a leftover
// temporary shows whatever it is called.
std::size_t FilesIn(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// One failure to inject: the nth operation of this kind, counted from 1 after arming. The text
// only labels a failed check.
struct Fault {
  fault::Op op;
  int nth;
  const char* what;
};

TEST_F(StatsFaultTest, StatsWriteFailureKeepsTheOldFile) {
  const Fault faults[] = {
      {fault::Op::Create, 1, "create"},
      {fault::Op::Write, 1, "write"},
      {fault::Op::Flush, 1, "close"},
      {fault::Op::Rename, 1, "rename"},
  };
  // The period began only 100 before kMonday, not a full kWeek as in the report test below, so
  // this case is about rewriting the file alone.
  const std::string old = Le32(kMonday - 100) + Rec("GENERAL", 7, 3, 1, 0, 10, 0);
  for (const Fault& f : faults) {
    Gateway g;
    WriteFile(g / "ROVANE.DAT", old);
    LoadStatistics(g.rs, g.data(), kMonday);
    g.Count("GENERAL", 7, 3, 1, 10, Direction::In);
    // Armed after loading and counting, so the first operation it counts belongs to the save.
    fault::FailNth(f.op, f.nth);
    SaveStatistics(g.rs, g.cfg, g.data(), kMonday);
    fault::Reset();
    EXPECT_TRUE(g.rs.listing.failed) << f.what;
    EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), old) << f.what;
    EXPECT_NE(g.out.str().find("Can't write to " + (g / "ROVANE.DAT")), std::string::npos)
        << f.what << ": " << g.out.str();
    EXPECT_EQ(FilesIn(g.data()), 1u) << f.what << ": a temporary file is left";
    EXPECT_NE(g.err.str().find("ROVANE.DAT: "), std::string::npos) << f.what << ": " << g.err.str();
  }
}

// Both flush and close count as a Flush, so the second one stands for the close. Each fault
// strikes once and is used up by the report, which leaves the later write of the statistics free
// to succeed.
TEST_F(StatsFaultTest, ReportFailureKeepsCountsPeriodAndPacket) {
  const Fault faults[] = {
      {fault::Op::Create, 1, "open"},
      {fault::Op::Write, 1, "write"},
      {fault::Op::Flush, 1, "flush"},
      {fault::Op::Flush, 2, "close"},
      {fault::Op::Rename, 1, "publish"},
  };
  // A start one full week back makes the report due in this save.
  const std::uint32_t start = kMonday - kWeek;
  for (const Fault& f : faults) {
    Gateway g;
    WriteFile(g / "ROVANE.DAT", Le32(start) + Rec("GENERAL", 7, 3, 1, 0, 10, 0));
    WriteFile(g / "P1.NET", "OLD");
    g.cfg.CNode = 9;
    LoadStatistics(g.rs, g.data(), kMonday);
    g.Count("GENERAL", 7, 3, 1, 10, Direction::In);
    fault::FailNth(f.op, f.nth);
    SaveStatistics(g.rs, g.cfg, g.data(), kMonday);
    fault::Reset();
    EXPECT_TRUE(g.rs.listing.failed) << f.what;
    EXPECT_EQ(ReadFile(g / "P1.NET"), "OLD") << f.what;
    // The new count is kept although the report failed: 1 and 1 make 2, 10 and 10 make 20. The
    // start stays a week back, so the report is still due at the next save.
    EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), Le32(start) + Rec("GENERAL", 7, 3, 2, 0, 20, 0))
        << f.what;
    const std::string text = g.out.str();
    EXPECT_EQ(text.rfind("Sending out Log file\n", 0), 0u) << f.what << ": " << text;
    // The report goes out as a packet of its own, through a hidden file.
    EXPECT_NE(text.find(g / ".rovane-report-"), std::string::npos) << f.what << ": " << text;
    // Just ROVANE.DAT and the old P1.NET may remain.
    EXPECT_EQ(FilesIn(g.data()), 2u) << f.what << ": a temporary file is left";
    EXPECT_NE(g.err.str().find(g.data() + ": "), std::string::npos) << f.what << ": " << g.err.str();
  }
}

TEST_F(StatsFaultTest, UnreadableStatsFileIsLeftAsItIs) {
  const std::string old = Le32(kMonday - kWeek) + Rec("GENERAL", 7, 3, 1, 0, 10, 0);
  Gateway g;
  WriteFile(g / "ROVANE.DAT", old);
  // With a node set and a start one week back, a report would be due if the file could be read. A
  // missing P1.NET at the end therefore shows that the save held back.
  g.cfg.CNode = 9;
  fault::FailNth(fault::Op::Open, 1);
  LoadStatistics(g.rs, g.data(), kMonday);
  fault::Reset();
  EXPECT_TRUE(g.rs.listing.failed);
  EXPECT_NE(g.out.str().find(g / "ROVANE.DAT"), std::string::npos) << g.out.str();
  EXPECT_NE(g.err.str().find("ROVANE.DAT: Input/output error"), std::string::npos) << g.err.str();
  g.Count("GENERAL", 7, 3, 1, 10, Direction::In);
  // Memory now holds only what was counted after the failed load. Saving that would replace the
  // old totals with it, so the save must leave the file untouched, even though no fault is armed
  // any more.
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday);
  EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), old);
  EXPECT_FALSE(Exists(g / "P1.NET"));
}

}  // namespace
}  // namespace rovane::test
