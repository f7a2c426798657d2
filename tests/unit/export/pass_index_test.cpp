// The export pass's compact index: every offset back as it was given, far
// ones and those past 4 GiB included; each entry's messages found in queue
// order across chunks, whatever their state; routes past what a word holds.
#include "export/pass_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rovane {
namespace {

QueueEntry Entry(std::int64_t offset, std::uint16_t type, std::uint16_t subtype) {
  QueueEntry e;
  e.offset = offset;
  e.header.msg_type = type;
  e.header.msg_subtype = subtype;
  return e;
}

void Add(PassIndex& index, const QueueEntry& e) { index.Add(e, RouteOf(e.header, nullptr, 7)); }

Route Post(std::uint16_t sub) { return Route{RouteKind::Post, sub, std::nullopt}; }

// The messages of `routes` from `from` on, as an entry visits them.
std::vector<std::size_t> Visit(const PassIndex& index, const std::vector<Route>& routes,
                               std::size_t from = 0) {
  std::vector<std::uint32_t> rows;
  for (const Route& r : routes) {
    for (std::uint32_t row : index.RowsOf(r)) rows.push_back(row);
  }
  std::vector<std::size_t> out;
  for (std::size_t i = index.Next(rows, from, index.size()); i < index.size();
       i = index.Next(rows, i + 1, index.size())) {
    out.push_back(i);
  }
  return out;
}

TEST(PassIndex, GivesEveryOffsetBack) {
  // Groups of 256: small steps; one whose second and third messages lie
  // the most that 24 bits hold from its first and one byte further; one
  // past 4 GiB; one of large steps.
  std::vector<std::int64_t> offsets;
  std::int64_t at = 0;
  for (int i = 0; i < 256; ++i) offsets.push_back(at += 100 + i);
  const std::int64_t first = at + 7;
  offsets.push_back(first);
  offsets.push_back(first + 0xFFFFFE);
  offsets.push_back(at = first + 0xFFFFFF);
  for (int i = 0; i < 253; ++i) offsets.push_back(at += 5000);
  offsets.push_back(at = 5'000'000'000);
  for (int i = 0; i < 300; ++i) offsets.push_back(at += 1'000'000);
  PassIndex index;
  for (std::int64_t o : offsets) Add(index, Entry(o, kMsgPost, 1));
  ASSERT_EQ(index.size(), offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) ASSERT_EQ(index.offset(i), offsets[i]) << i;

  // The last taken back and indexed again at another offset (a record in
  // work that came whole, or longer).
  index.PopBack();
  Add(index, Entry(offsets.back() + 30'000'000, kMsgPost, 1));
  EXPECT_EQ(index.offset(offsets.size() - 1), offsets.back() + 30'000'000);
  EXPECT_EQ(index.offset(offsets.size() - 2), offsets[offsets.size() - 2]);
}

TEST(PassIndex, FindsAnEntrysMessagesInQueueOrderWhateverTheirState) {
  PassIndex index;
  // Across two chunks: sub 1 every third message, sub 2 every fifth, the
  // rest email by name.
  constexpr std::size_t kMessages = 70'000;
  std::vector<std::size_t> want1, want12, mail;
  for (std::size_t i = 0; i < kMessages; ++i) {
    const std::uint16_t sub = i % 3 == 0 ? 1 : i % 5 == 0 ? 2 : 0;
    Add(index, Entry(static_cast<std::int64_t>(i) * 40, sub ? kMsgPost : kMsgEmailByName, sub));
    if (sub == 1) want1.push_back(i);
    if (sub != 0) want12.push_back(i);
    if (sub == 0) mail.push_back(i);
  }
  // Consumed and logged messages are still offered (the entry skips them
  // itself); their type is the consumed mark from then on.
  for (std::size_t i = 33'000; i < 33'100; ++i) index.SetConsumed(i);
  for (std::size_t i : {std::size_t{0}, kMessages - 1}) index.SetConsumed(i);
  index.SetLogged(3);
  EXPECT_EQ(Visit(index, {Post(1)}), want1);
  EXPECT_EQ(Visit(index, {Post(1), Post(2)}), want12);
  EXPECT_EQ(Visit(index, {Route{RouteKind::Mail, 0, std::nullopt}}), mail);
  EXPECT_TRUE(Visit(index, {Post(3)}).empty());
  const std::vector<std::size_t> from = Visit(index, {Post(1)}, 40'000);
  ASSERT_FALSE(from.empty());
  EXPECT_EQ(from.front(), 40'002u);

  EXPECT_EQ(index.type(0), kMsgConsumed);
  EXPECT_TRUE(index.consumed(3) && index.logged(3) && !index.logged(0));
  EXPECT_EQ(index.type(1), kMsgEmailByName);
  EXPECT_EQ(index.route(kMessages - 1), Post(1));  // as indexed
  EXPECT_EQ(index.type(5), kMsgPost);
}

TEST(PassIndex, RoutesPastWhatAWordHolds) {
  PassIndex index;
  constexpr std::uint16_t kSubs = 20'000;
  for (std::uint16_t s = 1; s <= kSubs; ++s) Add(index, Entry(s * 30, kMsgPost, s));
  Add(index, Entry(kSubs * 30 + 30, kMsgPost, kSubs));
  Add(index, Entry(kSubs * 30 + 60, kMsgPost, 5));
  index.SetConsumed(kSubs - 1);
  for (std::uint16_t s : {std::uint16_t{5}, std::uint16_t{16'383}, std::uint16_t{16'384}, kSubs}) {
    SCOPED_TRACE(s);
    const std::vector<std::size_t> found = Visit(index, {Post(s)});
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), s - 1u);
    EXPECT_EQ(index.route(s - 1u), Post(s));
  }
  EXPECT_EQ(Visit(index, {Post(kSubs)}), (std::vector<std::size_t>{kSubs - 1u, kSubs}));
  EXPECT_EQ(Visit(index, {Post(5), Post(kSubs)}),
            (std::vector<std::size_t>{4, kSubs - 1u, kSubs, kSubs + 1u}));
  EXPECT_EQ(index.type(kSubs - 1), kMsgConsumed);
  EXPECT_EQ(index.type(kSubs), kMsgPost);
}

TEST(PassIndex, OnlyTheLastCanBeCutShort) {
  PassIndex index;
  Add(index, Entry(0, kMsgPost, 1));
  QueueEntry cut = Entry(50, kMsgNewPost, 0);
  cut.whole = false;
  cut.text = std::make_unique<const std::string>("general");
  index.Add(cut, RouteOf(cut.header, cut.text.get(), 7));
  EXPECT_TRUE(index.whole(0));
  EXPECT_FALSE(index.whole(1));
  EXPECT_TRUE(index.last_text_known());
  EXPECT_EQ(index.first_header().msg_type, kMsgPost);
  index.PopBack();
  EXPECT_TRUE(index.whole(0));
  EXPECT_FALSE(index.last_text_known());
}

}  // namespace
}  // namespace rovane
