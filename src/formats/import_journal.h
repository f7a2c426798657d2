// The journal beside the import pass's hidden packet: for each record of
// the packet, which stored message it came from (docs/durability.md). The
// next run keeps a record only where its entry and its bytes both reached
// the disk whole, and marks the entry's message instead of importing it
// again.
//
//   off  width  contents (little-endian)
//    0    4     "RJNL"
//    4    2     version, 1
//    6    2     length of the gate mark
//    8    n     the gate mark the run writes into a stored message
//   then one entry per record, in the order of the records:
//    0    4     length L of what follows up to the entry's checksum
//    4    8     where the record starts in the packet
//   12    4     the record's length
//   16    8     JournalSum of the record
//   24    4     the stored message's length as it was read
//   32    8     JournalSum of the stored message as it was read
//   36    8     the post's identity (import/post_key_table.h), 0 for none
//   44    2     length d of the directory, then d bytes of it
//         2     length f of the file name, then f bytes of it
//  4+L    8     JournalSum of the L bytes
//
// An entry cut short, or whose checksum fails, ends the journal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rovane {

struct JournalEntry {
  std::int64_t record_at = 0;
  std::uint32_t record_size = 0;
  std::uint64_t record_sum = 0;
  std::uint32_t source_size = 0;
  std::uint64_t source_sum = 0;
  std::uint64_t identity = 0;
  std::string dir;
  std::string name;
};

struct Journal {
  std::string mark;
  std::vector<JournalEntry> entries;
};

// A checksum of `bytes`, eight at a time: it tells a record or a stored
// message from one cut short or changed, not a forgery.
std::uint64_t JournalSum(std::string_view bytes);

std::string EncodeJournalHead(std::string_view mark);
void AppendJournalEntry(std::string& out, const JournalEntry& e);

// The head and the whole entries in a row from the first; false when even
// the head is not whole (then nothing in it counts).
bool DecodeJournal(std::string_view bytes, Journal& journal);

}  // namespace rovane
