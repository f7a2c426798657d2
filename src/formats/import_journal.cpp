/*
 * Builds and reads the import journal as bytes in memory; writing them to disk is the caller's
 * part. A journal is the result of EncodeJournalHead followed by what AppendJournalEntry adds for
 * each record. Every entry carries its length in front and its checksum behind, which lets
 * DecodeJournal walk from entry to entry and stop at the first that is not whole, keeping those
 * before it.
 */
#include "formats/import_journal.h"

#include <cstring>

#include "formats/bytes.h"

namespace rovane {
namespace {

constexpr char kMagic[4] = {'R', 'J', 'N', 'L'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeadSize = 8;
// 8 + 4 + 8 + 4 + 8 + 8 bytes, from record_at to identity; a field added to the entry changes this
// sum.
constexpr std::size_t kFixedSize = 40;  // the entry's fields before the directory

// The low half goes first, which keeps all eight bytes in little-endian order.
void Put64(std::uint8_t* p, std::uint64_t v) {
  Put32(p, static_cast<std::uint32_t>(v));
  Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
std::uint64_t Get64(const std::uint8_t* p) {
  return Get32(p) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}

void AppendBytes(std::string& out, const void* p, std::size_t n) {
  out.append(static_cast<const char*>(p), n);
}
void Append16(std::string& out, std::uint16_t v) {
  std::uint8_t b[2];
  Put16(b, v);
  AppendBytes(out, b, 2);
}
void Append32(std::string& out, std::uint32_t v) {
  std::uint8_t b[4];
  Put32(b, v);
  AppendBytes(out, b, 4);
}
void Append64(std::string& out, std::uint64_t v) {
  std::uint8_t b[8];
  Put64(b, v);
  AppendBytes(out, b, 8);
}

const std::uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// A text with its 16-bit length, from `at` in `payload`; false when it
// runs past the end.
bool TakeText(std::string_view payload, std::size_t& at, std::string& text) {
  // `at` never passes the end, so the subtraction cannot wrap; the text's length is tested the
  // same way before it is used.
  if (payload.size() - at < 2) return false;
  const std::size_t n = Get16(Bytes(payload) + at);
  at += 2;
  if (payload.size() - at < n) return false;
  text.assign(payload.substr(at, n));
  at += n;
  return true;
}

// The two texts must use up the payload exactly: bytes left over fail the entry just as missing
// ones do. On false, `e` may be partly filled.
bool DecodeEntry(std::string_view payload, JournalEntry& e) {
  if (payload.size() < kFixedSize) return false;
  const std::uint8_t* p = Bytes(payload);
  e.record_at = static_cast<std::int64_t>(Get64(p));
  e.record_size = Get32(p + 8);
  e.record_sum = Get64(p + 12);
  e.source_size = Get32(p + 20);
  e.source_sum = Get64(p + 24);
  e.identity = Get64(p + 32);
  std::size_t at = kFixedSize;
  return TakeText(payload, at, e.dir) && TakeText(payload, at, e.name) && at == payload.size();
}

}  // namespace

// The length is mixed into the starting value, then whole groups of eight bytes, then the rest
// singly: 20 bytes take two steps of eight and four of one. Multiplying carries a change only
// towards the higher bits, so the shifts bring it back down. The sums are stored in journals, so a
// different calculation would make the entries already on disk fail.
std::uint64_t JournalSum(std::string_view bytes) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t h = 0xcbf29ce484222325ull ^ bytes.size();
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    h = (h ^ Get64(Bytes(bytes) + at)) * kPrime;
    h ^= h >> 29;
  }
  for (; at < bytes.size(); ++at) h = (h ^ static_cast<unsigned char>(bytes[at])) * kPrime;
  return h ^ (h >> 32);
}

std::string EncodeJournalHead(std::string_view mark) {
  std::string out(kMagic, sizeof kMagic);
  Append16(out, kVersion);
  Append16(out, static_cast<std::uint16_t>(mark.size()));
  out.append(mark);
  return out;
}

// The payload is built apart because its length has to stand before it and its sum after it. `dir`
// and `name` have 16-bit lengths, so each must be at most 65535 bytes.
void AppendJournalEntry(std::string& out, const JournalEntry& e) {
  std::string payload;
  Append64(payload, static_cast<std::uint64_t>(e.record_at));
  Append32(payload, e.record_size);
  Append64(payload, e.record_sum);
  Append32(payload, e.source_size);
  Append64(payload, e.source_sum);
  Append64(payload, e.identity);
  Append16(payload, static_cast<std::uint16_t>(e.dir.size()));
  payload.append(e.dir);
  Append16(payload, static_cast<std::uint16_t>(e.name.size()));
  payload.append(e.name);
  Append32(out, static_cast<std::uint32_t>(payload.size()));
  out.append(payload);
  Append64(out, JournalSum(payload));
}

bool DecodeJournal(std::string_view bytes, Journal& journal) {
  // Cleared first, so a false return leaves neither a mark nor entries from an earlier use.
  journal = Journal{};
  if (bytes.size() < kHeadSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
      Get16(Bytes(bytes) + 4) != kVersion) {
    return false;
  }
  const std::size_t mark = Get16(Bytes(bytes) + 6);
  if (bytes.size() - kHeadSize < mark) return false;
  journal.mark.assign(bytes.substr(kHeadSize, mark));
  for (std::size_t at = kHeadSize + mark; bytes.size() - at >= 4;) {
    const std::size_t n = Get32(Bytes(bytes) + at);
    // The order matters: the first test makes sure that the second subtraction cannot wrap, even
    // when a garbled length is close to 4 GiB.
    if (bytes.size() - at - 4 < n || bytes.size() - at - 4 - n < 8) break;
    const std::string_view payload = bytes.substr(at + 4, n);
    JournalEntry e;
    if (Get64(Bytes(bytes) + at + 4 + n) != JournalSum(payload) || !DecodeEntry(payload, e)) break;
    journal.entries.push_back(std::move(e));
    // With "a" as directory and "b.msg" as name, the payload is 40 + 2 + 1 + 2 + 5 = 50 bytes and
    // the step 62.
    at += 4 + n + 8;
  }
  return true;
}

}  // namespace rovane
