// Faddress on full and partial address texts, and the four Fname forms.
#include <gtest/gtest.h>

#include <string>

#include "core/address.h"
#include "formats/number.h"

namespace rovane {
namespace {

struct Addr {
  std::int16_t zone, net, node, point;
};

bool operator==(const Addr& a, const Addr& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point;
}

std::ostream& operator<<(std::ostream& os, const Addr& a) {
  return os << a.zone << ":" << a.net << "/" << a.node << "." << a.point;
}

// The gateway is 7:700/77; every parse starts from that and point 0.
Addr Parse(std::string text) {
  Config cfg;
  cfg.FidoZone = 7;
  cfg.FidoNet = 700;
  cfg.FidoNode = 77;
  const FidoAddress a = Faddress(cfg, text);
  return {a.zone, a.net, a.node, a.point};
}

TEST(Faddress, FullAndPartialForms) {
  const struct {
    std::string text;
    Addr want;
  } cases[] = {
      {"5", {7, 700, 5, 0}},
      {"2/3", {7, 2, 3, 0}},
      {"1:2/3.4", {1, 2, 3, 4}},
      {"2/3.4", {7, 2, 3, 4}},
      {"1:2", {1, 700, 2, 0}},  // the last piece is the node
      {"2/", {7, 2, 0, 0}},
      {"", {7, 700, 0, 0}},
      {".4", {7, 700, 0, 4}},
      {"1.2.3", {7, 700, 2, 3}},  // every "." takes the node before it
      {"2/3 junk", {7, 2, 3, 0}},
      {" 1:2/3", {1, 2, 3, 0}},
      {"3/2:1", {2, 3, 1, 0}},     // separators in any order
      {"x:y/z", {0, 0, 0, 0}},     // pieces without digits give 0
      {"65537:-1/+4", {1, -1, 4, 0}},  // low 16 bits, signs
      {std::string("1:2/3\0" "9:9/9.9", 13), {1, 2, 3, 0}},  // ends at a NUL
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.want) << '"' << c.text << '"';
}

TEST(Faddress, OverwritesEachSeparatorWithNul) {
  Config cfg;
  std::string text = "1:2/3.4";
  Faddress(cfg, text);
  EXPECT_EQ(text, std::string("1\0" "2\0" "3\0" "4", 7));
}

TEST(Atoi16, KeepsTheLowSixteenBitsOfAnyLength) {
  const struct {
    const char* text;
    std::int16_t want;
  } cases[] = {
      {"  42abc", 42}, {"-7", -7}, {"+7", 7}, {"65535", -1}, {"65536", 0},
      {"4294967297", 1},  // past 32 bits it still wraps, never saturates
      {"- 5", 0}, {"", 0}, {"\t\n12", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(Atoi16(c.text), c.want) << '"' << c.text << '"';
}

TEST(Fname, FourFormsByZoneAndPoint) {
  const struct {
    std::int16_t zone, point;
    const char* want;
  } cases[] = {
      {1, 0, "JOE OF 100/5"},
      {1, 1, "JOE OF 100/5.1"},
      {2, 0, "JOE OF 2:100/5"},
      {2, 1, "JOE OF 2:100/5.1"},
  };
  for (const auto& c : cases) {
    Config cfg;
    cfg.FidoZone = 1;
    EXPECT_EQ(Fname(cfg, {c.zone, 100, 5, c.point}, "JOE"), c.want);
  }
}

TEST(Fname, PrintsNumbersSigned) {
  Config cfg;
  cfg.FidoZone = 1;
  EXPECT_EQ(Fname(cfg, {1, -1, static_cast<std::int16_t>(65534), 0}, "A B"), "A B OF -1/-2");
}

// Which address texts name a node, as the export pass decides whether an
// email goes out or back to its sender.
TEST(NamesNode, NodeDigitsAndANetWithAnyZone) {
  const struct {
    const char* text;
    bool names;
  } cases[] = {
      {"1:100/5", true}, {"100/5", true}, {"5", true},      {" 1:2/3", true},
      {"1:2/3.4", true}, {"1.2.3", true}, {"100/0", true},  {"2/3 and more", true},
      {"1:100", false},  {"abc", false},  {"", false},      {"100/", false},
      {".4", false},     {"1:", false},   {"x/y", false},   {"1:100/ 5", true},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesNode(c.text), c.names) << '"' << c.text << '"';
}

}  // namespace
}  // namespace rovane
