// Loading, counting and saving ROVANE.DAT across runs.
#include <filesystem>

#include "platform/any_case.h"
#include "stats_fixture.h"

namespace rovane::test {
namespace {

using StatsFileTest = StatsTest;

// The first run creates the file and the second adds to it. No report is due in either, so the
// period start stays at the first load's time, not the save's.
TEST_F(StatsFileTest, CountsAccumulateAcrossRuns) {
  Gateway g;
  LoadStatistics(g.rs, g.data(), kSunday);  // no file: never due, even on a Sunday
  EXPECT_EQ(g.rs.Ltime, kSunday);
  EXPECT_EQ(g.rs.Log_Update, 0);
  EXPECT_TRUE(g.rs.Ldata.empty());
  g.Count("GENERAL", 7, 3, 2, 100, Direction::In);
  g.Count("Mail", 0, 3, 1, 10, Direction::In);
  g.Count("GENERAL", 7, 3, 1, 50, Direction::Out);
  SaveStatistics(g.rs, g.cfg, g.data(), kSunday + 5);
  EXPECT_TRUE(g.rs.Ldata.empty());
  // GENERAL was counted once in each direction, and both counts land in a single record: 2
  // messages in, 1 out, 100 bytes in, 50 out. Records keep the order in which their areas were
  // first counted.
  EXPECT_EQ(ReadFile(g / "ROVANE.DAT"),
            Le32(kSunday) + Rec("GENERAL", 7, 3, 2, 1, 100, 50) + Rec("Mail", 0, 3, 1, 0, 10, 0));

  g.NextRun();
  LoadStatistics(g.rs, g.data(), kSunday + 60);
  ASSERT_EQ(g.rs.Ldata.size(), 2u);
  EXPECT_EQ(g.rs.Ltime, kSunday);
  g.Count("GENERAL", 9, 4, 0xFFFFFFFF, 1, Direction::In);  // wraps; keeps its sub and host
  g.Count("general", 9, 4, 1, 1, Direction::Out);            // case counts: a new area
  SaveStatistics(g.rs, g.cfg, g.data(), kSunday + 61);
  // The 32-bit message count wraps: 2 + 0xFFFFFFFF gives 1, while the bytes go from 100 to 101.
  // The new area is appended last.
  EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), Le32(kSunday) + Rec("GENERAL", 7, 3, 1, 1, 101, 50) +
                                            Rec("Mail", 0, 3, 1, 0, 10, 0) +
                                            Rec("general", 9, 4, 0, 1, 0, 1));
  EXPECT_EQ(g.out.str(), "");
  EXPECT_FALSE(g.rs.listing.failed);
}

TEST_F(StatsFileTest, ShortAndRaggedFiles) {
  // 100 seconds before the load, so no report falls due and the save must keep this start.
  const std::uint32_t start = kMonday - 100;
  const std::string rec = Rec("GENERAL", 7, 3, 1, 2, 3, 4);
  struct Case {
    std::string file;
    std::uint32_t ltime;
    std::size_t records;
    std::string saved;
  };
  // Under 4 bytes there is no period start, so the load's own time is used. A record cut to 59
  // bytes is dropped on loading, and the save does not write it back.
  const Case cases[] = {
      {"", kMonday, 0, Le32(kMonday)},
      {"\x01\x02\x03", kMonday, 0, Le32(kMonday)},
      {Le32(start), start, 0, Le32(start)},
      {Le32(start) + rec.substr(0, 59), start, 0, Le32(start)},
      {Le32(start) + rec + rec.substr(0, 59), start, 1, Le32(start) + rec},
  };
  for (const Case& c : cases) {
    Gateway g;
    WriteFile(g / "ROVANE.DAT", c.file);
    LoadStatistics(g.rs, g.data(), kMonday);
    EXPECT_EQ(g.rs.Ltime, c.ltime) << c.file.size();
    EXPECT_EQ(g.rs.Ldata.size(), c.records) << c.file.size();
    EXPECT_EQ(g.rs.Log_Update, 0) << c.file.size();
    SaveStatistics(g.rs, g.cfg, g.data(), kMonday + 1);
    EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), c.saved) << c.file.size();
  }
}

TEST_F(StatsFileTest, ANameFillingItsWholeFieldKeepsItsCountsInOneRecord) {
  const std::string name(39, 'A');
  Gateway g;
  // With the B the name takes all 40 bytes and has no NUL. It is read as 39 characters and saved
  // with a NUL in the last byte.
  WriteFile(g / "ROVANE.DAT", Le32(kMonday) + Rec(name + "B", 7, 3, 1, 2, 3, 4));
  LoadStatistics(g.rs, g.data(), kMonday + 1);
  ASSERT_EQ(g.rs.Ldata.size(), 1u);
  EXPECT_EQ(g.rs.Ldata[0].area, name);
  g.Count(name + "BC", 7, 3, 1, 10, Direction::In);  // a longer name counts as its first 39
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday + 2);
  EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), Le32(kMonday) + Rec(name, 7, 3, 2, 2, 13, 4));
}

TEST_F(StatsFileTest, ExistingNamesInAnyCaseAreUsed) {
  Gateway g;
  WriteFile(g / "rovane.dat", Le32(kMonday - kWeek) + Rec("GENERAL", 7, 3, 1, 2, 3, 4));
  WriteFile(g / "p1.net", "OLD");
  LoadStatistics(g.rs, g.data(), kMonday);
  ASSERT_EQ(g.rs.Log_Update, 1);
  g.cfg.CNode = 9;
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday);
  EXPECT_EQ(ReadFile(g / "rovane.dat"), Le32(kMonday));
  // The report is a packet of its own: p1.net is taken, in any case.
  EXPECT_EQ(ReadFile(g / "p1.net"), "OLD");
  EXPECT_EQ(ReadFile(g / "P2.NET").size(), 24u + 16 + 60);
  // Where case is ignored, the upper-case names would find the lower-case files, so their absence
  // can be checked only on a case-sensitive directory.
  if (NamesAreCaseSensitive(g.data())) {
    EXPECT_FALSE(Exists(g / "ROVANE.DAT"));
    EXPECT_FALSE(Exists(g / "P1.NET"));
  }
}

}  // namespace
}  // namespace rovane::test
