/*
 * Keeps a compact index of queued messages, in chunks, for finding those of one route. Add gives
 * each distinct pair of route and message type a row, and stores for each message a 16-bit word
 * (row and consumed bit) and a three-byte offset from its group's first; what does not fit goes
 * into side maps. A search takes a route's rows from RowsOf and hands them to Next, which scans
 * the words between those rows' first and last places.
 */
#include "export/pass_index.h"

#include <algorithm>

namespace rovane {
namespace {

// The first place in [k, n) of `word` whose route (the bits of `rows`) is
// `id`, else n: in blocks that the compiler tests at once, as most of a
// long queue is other routes.
std::size_t Find(const std::uint16_t* word, std::size_t k, std::size_t n, std::uint16_t rows,
                 std::uint16_t id) {
  // This loop only tells whether a block holds a match; the next one finds its place, and also
  // covers the tail. With k 0 and n 70, places 0-31 and 32-63 are tested as blocks, then 64-69
  // singly.
  constexpr std::size_t kBlock = 32;
  for (; k + kBlock <= n; k += kBlock) {
    bool any = false;
    for (std::size_t t = 0; t < kBlock; ++t) any |= (word[k + t] & rows) == id;
    if (any) break;
  }
  for (; k < n; ++k) {
    if ((word[k] & rows) == id) return k;
  }
  return n;
}

}  // namespace

std::string PassIndex::KeyOf(const Route& r) {
  std::string key;
  key += static_cast<char>(r.kind);
  key += static_cast<char>(r.sub_type & 0xFF);
  key += static_cast<char>(r.sub_type >> 8);
  // The '+' keeps a route without a text apart from one whose text is empty.
  if (r.sub_text) key += '+' + *r.sub_text;
  return key;
}

// The bounds only grow, and PopBack leaves them alone: they may be too wide, which costs Next time
// but no match.
void PassIndex::Widen(Row& row, std::size_t i) {
  row.first = std::min(row.first, i);
  row.last = std::max(row.last, i);
}

std::uint32_t PassIndex::RowFor(const Route& r, std::uint16_t type, std::size_t i) {
  const std::string route = KeyOf(r);
  std::string key = route;
  key += static_cast<char>(type & 0xFF);
  key += static_cast<char>(type >> 8);
  if (auto it = row_of_.find(key); it != row_of_.end()) {
    Widen(rows_[it->second], i);
    return it->second;
  }
  const auto row = static_cast<std::uint32_t>(rows_.size());
  rows_.push_back({r, type, i, i});
  row_of_.emplace(std::move(key), row);
  rows_of_[route].push_back(row);
  return row;
}

void PassIndex::Add(const QueueEntry& e, const Route& r) {
  const std::size_t i = size_;
  if (i / kChunk >= chunks_.size()) chunks_.push_back(std::make_unique_for_overwrite<Chunk>());
  if (i == 0) first_ = e.header;
  Chunk& c = At(i);
  const std::size_t k = i % kChunk;
  // A group's first message sets the base, so offsets must not fall below it within the group.
  // With base 1000, offset 1300 is kept as 300: bytes 2C 01 00, low byte first.
  if (k % kGroup == 0) c.first[k / kGroup] = e.offset;
  const std::int64_t from_first = e.offset - c.first[k / kGroup];
  std::uint32_t offset = kFarOffset;
  // kFarOffset itself marks an entry of the map, so a distance equal to it goes there too.
  if (from_first < kFarOffset) offset = static_cast<std::uint32_t>(from_first);
  else far_offsets_[i] = e.offset;
  for (std::size_t b = 0; b < 3; ++b)
    c.offset[3 * k + b] = static_cast<std::uint8_t>(offset >> (8 * b));
  const std::uint32_t row = RowFor(r, e.header.msg_type, i);
  std::uint16_t word = row < kFar ? static_cast<std::uint16_t>(row) : kFar;
  if (row >= kFar) far_rows_[i] = row;
  if (e.consumed()) word |= kConsumed;
  c.word[k] = word;
  last_cut_ = !e.whole;
  last_text_known_ = e.sub_text_known();
  ++size_;
}

void PassIndex::PopBack() {
  if (size_ == 0) return;
  const std::size_t i = --size_;
  far_rows_.erase(i);
  far_offsets_.erase(i);
  // Only the last can be cut short: the one before it was whole.
  last_cut_ = last_text_known_ = false;
}

void PassIndex::Clear() { *this = PassIndex(); }

std::int64_t PassIndex::offset(std::size_t i) const {
  const Chunk& c = At(i);
  const std::size_t k = i % kChunk;
  const std::uint32_t offset = c.offset[3 * k] | std::uint32_t{c.offset[3 * k + 1]} << 8 |
                               std::uint32_t{c.offset[3 * k + 2]} << 16;
  if (offset == kFarOffset) return far_offsets_.at(i);
  return c.first[k / kGroup] + offset;
}

std::uint16_t PassIndex::type(std::size_t i) const {
  return consumed(i) ? kMsgConsumed : rows_[RowOf(i)].type;
}

std::uint32_t PassIndex::RowOf(std::size_t i) const {
  const std::uint16_t row = At(i).word[i % kChunk] & kRowBits;
  return row != kFar ? row : far_rows_.at(i);
}

std::vector<std::uint32_t> PassIndex::RowsOf(const Route& r) const {
  const auto it = rows_of_.find(KeyOf(r));
  return it == rows_of_.end() ? std::vector<std::uint32_t>() : it->second;
}

std::size_t PassIndex::Next(const std::vector<std::uint32_t>& rows, std::size_t from,
                            std::size_t end) const {
  end = std::min(end, size_);
  if (rows.empty()) return end;
  std::size_t first = end, last = 0;
  bool far = false;
  for (std::uint32_t row : rows) {
    first = std::min(first, rows_[row].first);
    last = std::max(last, rows_[row].last);
    far = far || row >= kFar;
  }
  // Rows seen from place 40 to 90, asked for from 10 with end 200, are looked for in 40 to 90
  // only.
  const std::size_t stop = std::min(end, last + 1);
  for (std::size_t i = std::max(from, first); i < stop;) {
    const Chunk& c = At(i);
    const std::size_t base = i - i % kChunk;
    const std::size_t n = std::min(kChunk, stop - base);
    std::size_t k = i % kChunk;
    // Far rows all have kFar in their words, so they need the map to be told apart.
    if (rows.size() == 1 && !far) {
      k = Find(c.word, k, n, kRowBits, static_cast<std::uint16_t>(rows.front()));
      if (k < n) return base + k;
    } else {
      for (; k < n; ++k) {
        const std::uint16_t near = c.word[k] & kRowBits;
        const std::uint32_t row = near != kFar ? near : far_rows_.at(base + k);
        if (std::find(rows.begin(), rows.end(), row) != rows.end()) return base + k;
      }
    }
    i = base + n;
  }
  return end;
}

}  // namespace rovane
