// The import's journal: what a cut or a damaged byte leaves of it counts
// only as far as its entries are whole.
#include "formats/import_journal.h"

#include <gtest/gtest.h>

namespace rovane {
namespace {

JournalEntry Entry(int n) {
  JournalEntry e;
  e.record_at = 1000 * n;
  e.record_size = 1000;
  e.record_sum = 0x1111111111111111ull * static_cast<unsigned>(n);
  e.source_size = 300 + static_cast<std::uint32_t>(n);
  e.source_sum = 0xabcdef00ull + static_cast<unsigned>(n);
  e.identity = n == 2 ? 0 : 0x8000000000000000ull | static_cast<unsigned>(n);
  e.dir = "fido/echo";
  e.name = std::to_string(n + 1) + ".msg";
  return e;
}

TEST(ImportJournal, EntriesCountUpToTheFirstThatIsNotWhole) {
  const std::string mark =
      "\x01"
      "DUZODUZE: 1\r\n";
  std::string bytes = EncodeJournalHead(mark);
  std::vector<std::size_t> ends = {bytes.size()};
  for (int n = 0; n < 3; ++n) {
    AppendJournalEntry(bytes, Entry(n));
    ends.push_back(bytes.size());
  }
  Journal j;
  ASSERT_TRUE(DecodeJournal(bytes, j));
  EXPECT_EQ(j.mark, mark);
  ASSERT_EQ(j.entries.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    const JournalEntry& e = j.entries[static_cast<std::size_t>(n)];
    const JournalEntry want = Entry(n);
    EXPECT_EQ(e.record_at, want.record_at);
    EXPECT_EQ(e.record_size, want.record_size);
    EXPECT_EQ(e.record_sum, want.record_sum);
    EXPECT_EQ(e.source_size, want.source_size);
    EXPECT_EQ(e.source_sum, want.source_sum);
    EXPECT_EQ(e.identity, want.identity);
    EXPECT_EQ(e.dir, want.dir);
    EXPECT_EQ(e.name, want.name);
  }
  // Cut anywhere: the head alone or less counts for nothing, then each
  // entry once it is whole.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const bool head = DecodeJournal(std::string_view(bytes).substr(0, size), j);
    EXPECT_EQ(head, size >= ends[0]) << size;
    std::size_t whole = 0;
    while (whole + 1 < ends.size() && ends[whole + 1] <= size) ++whole;
    EXPECT_EQ(j.entries.size(), whole) << size;
  }
  // A byte changed in the second entry ends the journal before it.
  for (std::size_t at = ends[1]; at < ends[2]; ++at) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    ASSERT_TRUE(DecodeJournal(damaged, j));
    EXPECT_EQ(j.entries.size(), 1u) << at;
  }
  EXPECT_FALSE(DecodeJournal("XJNL" + bytes.substr(4), j));
}

TEST(ImportJournal, TheSumTellsBytesCutShortOrChanged) {
  const std::string text(1000, 'x');
  EXPECT_EQ(JournalSum(text), JournalSum(std::string(1000, 'x')));
  EXPECT_NE(JournalSum(text), JournalSum(text.substr(0, 999)));
  EXPECT_NE(JournalSum(text), JournalSum(text + std::string(1, '\0')));
  std::string changed = text;
  changed[517] = 'y';
  EXPECT_NE(JournalSum(text), JournalSum(changed));
}

}  // namespace
}  // namespace rovane
