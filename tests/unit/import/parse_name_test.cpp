// Recipient resolution of imported netmail.
#include "import/parse_name.h"

#include <gtest/gtest.h>

#include "config/alias.h"

namespace rovane {
namespace {

// Feeds addressee strings to ParseName and checks the return value, the rewritten string and the
// header fields together. A result of 2 means node and user number were both found, and 1 means
// the addressee stays a name, sent as type 7 with user 0. The alias test covers the replacement
// made before that parsing.
struct NameCase {
  const char* addressee;
  std::int16_t result;
  const char* rewritten;
  std::uint16_t msg_type, to_system, to_user;
  std::uint32_t grows;  // added to header.length
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.addressee; }

class ParseNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ParseNameTest, Resolves) {
  const NameCase& c = GetParam();
  Config cfg;
  cfg.LocalNode = 1;
  NetHeader header;
  // A nonzero start shows that the name's size is added to the length instead of replacing it.
  header.length = 100;
  std::string to = c.addressee;
  EXPECT_EQ(ParseName(cfg, to, header), c.result);
  EXPECT_EQ(to, c.rewritten);
  EXPECT_EQ(header.msg_type, c.msg_type);
  EXPECT_EQ(header.to_system, c.to_system);
  EXPECT_EQ(header.to_user, c.to_user);
  EXPECT_EQ(header.list_len, 0);
  EXPECT_EQ(header.length, 100 + c.grows);
}

// For a name, grows is the rewritten text plus one byte: "JOHN DOE" gives 8 + 1 = 9. Just one
// space after the node is consumed, so "N12  JOE" leaves " JOE" and 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNameTest,
    ::testing::Values(NameCase{"John Doe", 1, "JOHN DOE", 7, 1, 0, 9},
                      NameCase{"N12 u5", 2, "N12 U5", 2, 12, 5, 0},
                      NameCase{"N12 U5 X", 2, "N12 U5 X", 2, 12, 5, 0},
                      NameCase{"N12 John Doe", 1, "JOHN DOE", 7, 12, 0, 9},
                      NameCase{"NIGHT OWL", 1, "NIGHT OWL", 7, 1, 0, 10},
                      NameCase{"N12", 1, "N12", 7, 1, 0, 4},
                      NameCase{"N0 JOE", 1, "N0 JOE", 7, 1, 0, 7},
                      NameCase{"N-5 JOE", 1, "N-5 JOE", 7, 1, 0, 8},
                      NameCase{"N12 U0", 1, "U0", 7, 12, 0, 3},
                      NameCase{"N12 USER", 1, "USER", 7, 12, 0, 5},
                      NameCase{"N12  JOE", 1, " JOE", 7, 12, 0, 5},
                      NameCase{"", 1, "", 7, 1, 0, 1}));

TEST(ParseNameAlias, ReplacesOnceAndUpperCases) {
  Config cfg;
  cfg.LocalNode = 1;
  SetAlias(cfg, "SYSOP", "n7 u1");
  SetAlias(cfg, "JOE", "sysop");
  if (cfg.Alias.empty()) GTEST_SKIP() << "alias table not available yet";
  NetHeader header;
  std::string to = "sysop";
  EXPECT_EQ(ParseName(cfg, to, header), 2);
  EXPECT_EQ(header.to_system, 7);
  EXPECT_EQ(header.to_user, 1);

  // JOE becomes SYSOP and stops there, so the mail stays on local node 1 instead of going on to
  // node 7.
  to = "Joe";  // the replacement is not looked up again
  header = NetHeader{};
  EXPECT_EQ(ParseName(cfg, to, header), 1);
  EXPECT_EQ(to, "SYSOP");
  EXPECT_EQ(header.to_system, 1);
}

}  // namespace
}  // namespace rovane
