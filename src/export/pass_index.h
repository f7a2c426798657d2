// The export pass's index of its queue, kept for the whole pass: 5 bytes
// a message, so that a long queue costs the pass little more memory than
// a short one. A message's header is not kept: the pass reads it again
// with the body (formats/queue ReadQueueRecord). Kept per message: its
// offset, in 24 bits from the first of its group of 256 messages; its
// route, as a number into a table of the routes and types seen
// (export/queue_route); and two bits of its state in the pass. Only the
// last message can be cut short by the file's end, so what the index read
// of a record in work is kept for that one alone.
//
// Where a group spans more than 24 bits (messages of megabytes), or the
// routes run past what the number holds (a queue of more than 16,382
// kinds of message), the rest are kept by message beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/queue_route.h"
#include "formats/queue.h"

namespace rovane {

class PassIndex {
 public:
  // What the pass asks of one message.
  struct Message {
    bool done = false;
    bool consumed() const { return done; }
  };

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Message operator[](std::size_t i) const { return {consumed(i)}; }

  // `e` appended, its route `r`; its offset is past every one before.
  void Add(const QueueEntry& e, const Route& r);
  // The last one goes (it is indexed again once it has come whole).
  void PopBack();
  void Clear();

  // The header of the first message as it was indexed.
  const NetHeader& first_header() const { return first_; }

  std::int64_t offset(std::size_t i) const;
  // Its msg_type now: kMsgConsumed once it is consumed, on the disk or in
  // the index only.
  std::uint16_t type(std::size_t i) const;
  // Its route as indexed, whatever became of it since.
  const Route& route(std::size_t i) const { return rows_[RowOf(i)].route; }
  // The whole record was in the file when it was indexed.
  bool whole(std::size_t i) const { return !last_cut_ || i + 1 != size_; }
  // The last message is a type 26 post whose sub type text the index read.
  bool last_text_known() const { return last_text_known_; }

  // Consumed: marked on the disk, in the marks log, or taken out of this
  // pass. Logged: consumed by a mark of the log only, not in the work file.
  bool consumed(std::size_t i) const { return Has(i, kConsumed); }
  bool logged(std::size_t i) const { return Has(i, kLogged); }
  void SetConsumed(std::size_t i) { Set(i, kConsumed); }
  void SetLogged(std::size_t i) { Set(i, kConsumed | kLogged); }

  // The routes' numbers that `r` has (one for each type it came with).
  std::vector<std::uint32_t> RowsOf(const Route& r) const;
  // The first message in [from, end) whose route is one of `rows`; `end`
  // when there is none.
  std::size_t Next(const std::vector<std::uint32_t>& rows, std::size_t from, std::size_t end) const;

 private:
  // A message's word: its route's number, and its state above it.
  static constexpr std::uint16_t kConsumed = 0x8000, kLogged = 0x4000, kRowBits = 0x3FFF;
  // Route numbers from here on are kept by message in `far_rows_`.
  static constexpr std::uint16_t kFar = kRowBits;
  // An offset this far from its group's first is kept in `far_offsets_`.
  static constexpr std::uint32_t kFarOffset = 0xFFFFFF;
  static constexpr std::size_t kGroup = 256;
  // Large enough that the allocator maps each chunk apart (its pages
  // counted only as they are filled), not among the pass's other memory.
  static constexpr std::size_t kChunk = std::size_t{1} << 15;

  struct Chunk {
    std::uint8_t offset[3 * kChunk];  // little-endian, from the group's first
    std::uint16_t word[kChunk];
    std::int64_t first[kChunk / kGroup];  // the offset of each group's first
  };
  struct Row {
    Route route;
    std::uint16_t type = 0;
    std::size_t first = 0, last = 0;  // where it occurs, at most: the bounds of a search
  };

  bool Has(std::size_t i, std::uint16_t f) const { return (At(i).word[i % kChunk] & f) != 0; }
  void Set(std::size_t i, std::uint16_t f) { At(i).word[i % kChunk] |= f; }
  const Chunk& At(std::size_t i) const { return *chunks_[i / kChunk]; }
  Chunk& At(std::size_t i) { return *chunks_[i / kChunk]; }
  std::uint32_t RowOf(std::size_t i) const;
  std::uint32_t RowFor(const Route& r, std::uint16_t type, std::size_t i);
  static std::string KeyOf(const Route& r);
  static void Widen(Row& row, std::size_t i);

  std::size_t size_ = 0;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  bool last_cut_ = false, last_text_known_ = false;
  std::vector<Row> rows_;
  std::unordered_map<std::string, std::uint32_t> row_of_;                // by route and type
  std::unordered_map<std::string, std::vector<std::uint32_t>> rows_of_;  // by route
  std::unordered_map<std::size_t, std::uint32_t> far_rows_;
  std::unordered_map<std::size_t, std::int64_t> far_offsets_;
  NetHeader first_;
};

}  // namespace rovane
