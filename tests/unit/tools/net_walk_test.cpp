// The record walker of the dump and the check: list_len node lists, and
// every way a file can cut a record short.
#include "tools/net_walk.h"

#include <gtest/gtest.h>

#include "support/packet.h"

namespace rovane::tools {
namespace {

using namespace std::string_literals;
using test::BuildNetMessage;
using test::BuildNetMessageWithLength;

// Leaves the length to the builder or to the test. BuildNetMessageWithLength fills it from the
// body, while BuildNetMessage writes the header as it stands, which lets a test claim a wrong
// length.
NetHeader Header(std::uint16_t type, std::uint16_t list_len = 0) {
  NetHeader h;
  h.to_system = 7;
  h.from_system = 1;
  h.msg_type = type;
  h.list_len = list_len;
  return h;
}

// Two bytes for each node, low byte first, as the walker reads them: node 7 becomes 07 00.
std::string Nodes(std::initializer_list<std::uint16_t> nodes) {
  std::string s;
  for (std::uint16_t n : nodes) {
    s += static_cast<char>(n & 0xFF);
    s += static_cast<char>(n >> 8);
  }
  return s;
}

TEST(NetWalk, NodeListStandsBetweenHeaderAndBodyOutsideTheLength) {
  // A record to three nodes, then an email: the email must stay in step.
  const std::string routed = BuildNetMessageWithLength(Header(26, 3), "12");
  // The length in the header says 2, for "12" alone. A walker that forgot the list would take the
  // 07 00 of node 7 as the body and look for the email at 26 instead of 32.
  const std::string bytes = routed.substr(0, 24) + Nodes({7, 8, 9}) + routed.substr(24) +
                            BuildNetMessageWithLength(Header(7), "BOB\0Hi\0x\r\nd\r\ntext"s);
  const NetWalk w = WalkNetFile(bytes);
  ASSERT_EQ(w.records.size(), 2u) << w.problem;
  EXPECT_TRUE(w.problem.empty()) << w.problem;
  EXPECT_EQ(w.records[0].nodes, (std::vector<std::uint16_t>{7, 8, 9}));
  EXPECT_EQ(w.records[0].body, "12");
  EXPECT_EQ(w.records[1].offset, 24 + 6 + 2);
  EXPECT_EQ(w.records[1].header.msg_type, 7);
  EXPECT_TRUE(LooksLikeNetFile(bytes));
}

TEST(NetWalk, CutFilesAreReportedWhereTheyEnd) {
  // 24 header bytes and 16 of body, so a second record starts at offset 40.
  const std::string one = BuildNetMessageWithLength(Header(3), "Hello\0x\r\nd\r\nbody"s);
  NetHeader lying = Header(3);
  lying.length = 1000;
  NetHeader listed = Header(3, 4);
  // With no body claimed, the missing half of the node list is the only thing that can be wrong:
  // four nodes need 8 bytes and 4 are there.
  listed.length = 0;
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t records;  // records handed out, the cut one included
    std::int64_t at;      // offset of the report
    const char* says;
  } cases[] = {
      {"header cut", one + one.substr(0, 10), 1, static_cast<std::int64_t>(one.size()),
       "header cut short: 10 of 24"},
      {"length past the end", one + BuildNetMessage(lying, "short"), 2,
       static_cast<std::int64_t>(one.size()) + 18, "length 1000 runs past"},
      {"node list cut", BuildNetMessage(listed, "") + Nodes({1, 2}), 1, 24, "list of 4 nodes"},
  };
  // A header cut short gives no record, so the first case has just the whole one. Once the header
  // is complete the record is handed out, even if its list or body is cut. An overlong length is
  // reported 18 bytes into its header, at 40 + 18 = 58, and not at the end of the file.
  for (const Case& c : cases) {
    const NetWalk w = WalkNetFile(c.bytes);
    EXPECT_EQ(w.records.size(), c.records) << c.what;
    EXPECT_EQ(w.problem_at, c.at) << c.what;
    EXPECT_NE(w.problem.find(c.says), std::string::npos) << c.what << ": " << w.problem;
    EXPECT_FALSE(LooksLikeNetFile(c.bytes)) << c.what;
  }
  // Kept in a variable that outlives the walk, so the body can be read below whether or not the
  // walk copies it.
  const std::string cut_bytes = one + BuildNetMessage(lying, "short");
  const NetWalk cut = WalkNetFile(cut_bytes);
  EXPECT_FALSE(cut.records.back().whole);
  EXPECT_EQ(cut.records.back().body, "short");
}

TEST(NetWalk, EmptyFileHasNoRecordsAndNoProblem) {
  const NetWalk w = WalkNetFile("");
  EXPECT_TRUE(w.records.empty());
  EXPECT_TRUE(w.problem.empty());
  // A walk without a problem is not enough to be taken for a net file; an empty one is refused.
  EXPECT_FALSE(LooksLikeNetFile(""));
}

}  // namespace
}  // namespace rovane::tools
