// Which packet the import pass writes, and what happens when none is free.
#include <gtest/gtest.h>

#include "e2e/import_fixture.h"

namespace rovane::test {
namespace {

struct PacketCase {
  const char* name;
  std::vector<std::string> present;
  std::string chosen;
};
void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }

class ImportPacketChoice : public ImportRun, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(ImportPacketChoice, TakesFirstFreeName) {
  for (const std::string& p : GetParam().present) WriteFile(dir_ / ("data/" + p), "old");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  ASSERT_EQ(Run().status, 0);
  EXPECT_EQ(Packet(GetParam().chosen).size(), 1u);
  for (const std::string& p : GetParam().present) EXPECT_EQ(ReadFile(dir_ / ("data/" + p)), "old");
}

INSTANTIATE_TEST_SUITE_P(Table, ImportPacketChoice,
                         ::testing::Values(PacketCase{"None", {}, "P1.NET"},
                                           PacketCase{"FirstThree", {"P1.NET", "P2.NET", "P3.NET"}, "P4.NET"},
                                           PacketCase{"LowerCaseCounts", {"p1.net"}, "P2.NET"},
                                           PacketCase{"Gap", {"P1.NET", "P3.NET"}, "P2.NET"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportRun, AllTenPacketsPresentWritesAndMarksNothing) {
  for (int n = 1; n <= 10; ++n) WriteFile(dir_ / Format("data/P%d.NET", n), "old");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  const std::string before = ReadFile(dir_ / "fido/netmail/2.msg");
  const RunResult r = Run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Listing(r.output), "Error,  couldn't open a P*.NET FILE\n");
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(ReadFile(dir_ / Format("data/P%d.NET", n)), "old");
  EXPECT_FALSE(Exists(dir_ / "data/P11.NET"));
  EXPECT_EQ(ReadFile(dir_ / "fido/netmail/2.msg"), before);
}

TEST_F(ImportRun, IdleRunsLeaveNoPacketAndNeverRunOutOfNames) {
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

TEST_F(ImportRun, MissingConfigIsFatal) {
  RemoveFile(dir_ / "data/FIDO.NET");
  const RunResult r = Run();
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(Listing(r.output + "Total time:"), "Can't Find data/FIDO.NET\n");
  EXPECT_FALSE(Exists(dir_ / "data/P1.NET"));
}

}  // namespace
}  // namespace rovane::test
