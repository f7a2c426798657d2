// The node list: whole 68-byte records only, the kept fields, the lookup.
#include <gtest/gtest.h>

#include <string>

#include "formats/node_list.h"
#include "support/node_list.h"

namespace rovane {
namespace {

// The count is the size divided by 68, rounded down: 67 bytes hold no record, 135 hold one, and
// 141 hold two with five stray bytes ignored.
TEST(NodeList, CountsWholeRecordsOnly) {
  const std::string two = test::BuildNodeList({{1, "555", "One"}, {2, "556", "Two"}});
  const struct {
    std::size_t bytes, entries;
  } cases[] = {{0, 0}, {1, 0}, {67, 0}, {68, 1}, {135, 1}, {136, 2}, {141, 2}};
  for (const auto& c : cases) {
    std::string bytes = (two + std::string(10, 'z')).substr(0, c.bytes);
    EXPECT_EQ(DecodeNodeList(bytes).size(), c.entries) << c.bytes << " bytes";
  }
}

TEST(NodeList, KeepsNumberPhoneNameAndByte55) {
  // With no NUL in the record, the texts must end at their widths of 13 and 40. Together with the
  // two bytes of the number that makes 55, the offset of the extra byte.
  std::string rec(kNodeRecordSize, 'x');  // full text fields, no NUL
  rec[0] = '\x34';
  // A byte above 0x7F in the high half checks that it is not sign-extended: 34 92 must give
  // 0x9234.
  rec[1] = '\x92';
  rec[55] = '\x7F';
  const std::string list = test::BuildNodeRecord({7, "555-1212", "Board"}) + rec;
  const auto entries = DecodeNodeList(list);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].sys_number, 7);
  EXPECT_EQ(entries[0].phone, "555-1212");
  EXPECT_EQ(entries[0].name, "Board");
  EXPECT_EQ(entries[1].sys_number, 0x9234);
  EXPECT_EQ(entries[1].phone, std::string(13, 'x'));
  EXPECT_EQ(entries[1].name, std::string(40, 'x'));
  EXPECT_EQ(entries[1].extra, 0x7F);
}

TEST(NodeList, NotLimitedToSixteenBitSizes) {
  std::string list;
  // The cast wraps at 65536, so numbers 0 to 4463 occur twice. Number 65535 occurs once in the
  // loop, with an empty name, and once more in the record added below.
  for (std::uint32_t i = 0; i < 70000; ++i) {
    list += test::BuildNodeRecord({static_cast<std::uint16_t>(i), "", ""});
  }
  list += test::BuildNodeRecord({65535, "", "Last"});
  const auto entries = DecodeNodeList(list);
  ASSERT_EQ(entries.size(), 70001u);
  EXPECT_EQ(entries.back().name, "Last");
  ASSERT_NE(FindNode(entries, 65535), nullptr);
  EXPECT_EQ(FindNode(entries, 65535)->name, "");  // the first of two wins
}

TEST(NodeList, FindNodeTakesTheFirstMatch) {
  const auto entries =
      DecodeNodeList(test::BuildNodeList({{3, "", "First"}, {4, "", "Four"}, {3, "", "Again"}}));
  ASSERT_NE(FindNode(entries, 3), nullptr);
  EXPECT_EQ(FindNode(entries, 3)->name, "First");
  EXPECT_EQ(FindNode(entries, 5), nullptr);
  // An empty list has no match even for node 0, so callers must be ready for a null pointer.
  EXPECT_EQ(FindNode({}, 0), nullptr);
}

// Sorted for lookups, the list still answers as the file's order does.
TEST(NodeList, ASortedListFindsWhatTheFileOrderFinds) {
  auto entries = DecodeNodeList(test::BuildNodeList(
      {{9, "", "Nine"}, {3, "", "First"}, {4, "", "Four"}, {3, "", "Again"}, {1, "", "One"}}));
  // Copied before sorting, to keep the file's order for comparison. Node 3 is there twice, and the
  // sort must leave "First" ahead of "Again".
  const auto unsorted = entries;
  SortNodeList(entries);
  // Nodes 0, 2, 5 and 10 are not in the list; they probe below, between and above its numbers.
  for (std::uint16_t node : {0, 1, 2, 3, 4, 5, 9, 10}) {
    const NodeEntry* want = FindNode(unsorted, node);
    const NodeEntry* got = FindSortedNode(entries, node);
    // Both must be null or neither. The assertion ends the test on a mismatch, so got is not null
    // where its name is read below.
    ASSERT_EQ(got == nullptr, want == nullptr) << node;
    if (want) {
      EXPECT_EQ(got->name, want->name) << node;
    }
  }
}

}  // namespace
}  // namespace rovane
