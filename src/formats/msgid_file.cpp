/*
 * Reads and writes the text of the MSGID serials file. DecodeMsgIdFile takes the last reserved
 * serial first, since every range is measured against it, then checks each line in three steps:
 * its form (DecodeRange), its place after the node's earlier ranges, and its serials against those
 * of all ranges so far (SerialsWrong). The first line that fails ends the reading with a damaged
 * Error.
 */
#include "formats/msgid_file.h"

#include <charconv>
#include <iterator>
#include <map>
#include <utility>

#include "platform/format.h"

namespace rovane {
namespace {

// The digits are checked beforehand because from_chars stops quietly at the first character it
// cannot use, and would read "12zz5678" as 12. Eight hex digits always fit 32 bits.
bool Hex8(std::string_view s, std::uint32_t& v) {
  if (s.size() != 8) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return true;
}

template <typename T>
bool Decimal(std::string_view s, T& v) {
  // Ten characters are enough for 4294967295; a larger number of that length is refused through
  // r.ec, and trailing characters through r.ptr.
  if (s.empty() || s.size() > 10) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "s7 0 1200 386d4400"
bool DecodeRange(std::string_view line, SerialRange& r) {
  std::string_view f[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t sp = line.find(' ');
    // The first three fields must end at a space and the fourth must contain none, so a missing or
    // an extra space refuses the line.
    if ((sp == std::string_view::npos) != (i == 3)) return false;
    f[i] = line.substr(0, sp);
    if (i < 3) line.remove_prefix(sp + 1);
  }
  if (f[0].size() < 2 || f[0][0] != 's') return false;
  int node = 0;
  if (!Decimal(f[0].substr(1), node) || node < -32768 || node > 32767) return false;
  r.node = static_cast<std::int16_t>(node);
  return Decimal(f[1], r.first) && Decimal(f[2], r.count) && r.count > 0 && Hex8(f[3], r.base);
}

constexpr const char* kNoLastSerial = "the last reserved serial has no 8 hex digits";
constexpr const char* kNoRange =
    "no range of serials (s<node> <first record> <records> <serial>, each node's in order)";

// The serials of the ranges read so far: first -> (last, node, line).
struct Span {
  std::uint32_t last = 0;
  std::int16_t node = 0;
  std::size_t line = 0;
};
using Spans = std::map<std::uint32_t, Span>;

std::string SerialText(const SerialRange& r, std::uint64_t end) {
  return Format("serials %08lx-%08llx of s%d.NET", static_cast<unsigned long>(r.base),
                static_cast<unsigned long long>(end), r.node);
}

// What keeps `r` from lying apart from the ranges before it, at or below
// the last serial `last`; empty when nothing does. `r` joins `spans` then.
std::string SerialsWrong(const SerialRange& r, std::uint32_t last, Spans& spans, std::size_t line) {
  // Counted in 64 bits so that a range past the top shows instead of wrapping: base fffffff0 with
  // 32 records ends at 10000000f. DecodeRange has already refused a count of 0.
  const std::uint64_t end = std::uint64_t{r.base} + (r.count - 1);
  if (end > 0xffffffffu) return SerialText(r, end) + " pass ffffffff";
  if (end > last) {
    return SerialText(r, end) +
           Format(" reach above the last reserved serial, %08lx", static_cast<unsigned long>(last));
  }
  // The spans held so far lie apart, so only two can touch `r`: the first that starts at or after
  // its base, and the one just before that. With 100-1ff held, a base of 180 finds its clash in
  // the one before.
  auto after = spans.lower_bound(r.base);
  const Span* clash = nullptr;
  if (after != spans.end() && after->first <= end) clash = &after->second;
  if (after != spans.begin() && std::prev(after)->second.last >= r.base) {
    clash = &std::prev(after)->second;
  }
  if (clash != nullptr) {
    return SerialText(r, end) +
           Format(" are given on line %zu too (to s%d.NET)", clash->line, clash->node);
  }
  // Added only after every test has passed, which keeps the spans apart for the next search. An
  // equal base has already counted as a clash, so no entry is overwritten.
  spans[r.base] = Span{static_cast<std::uint32_t>(end), r.node, line};
  return {};
}

}  // namespace

Expected<MsgIdFile> DecodeMsgIdFile(std::string_view text) {
  MsgIdFile out;
  const auto damaged = [](std::size_t line, std::string what) {
    return DamagedError({}, static_cast<std::int64_t>(line), std::move(what));
  };
  // The first line as every version wrote it; its line end may be missing.
  if (text.size() < 8 || !Hex8(text.substr(0, 8), out.last)) return damaged(1, kNoLastSerial);
  text.remove_prefix(8);
  // The first line alone is a whole file without ranges.
  if (text.empty()) return out;
  if (text[0] != '\n') return damaged(1, kNoLastSerial);
  text.remove_prefix(1);
  std::map<std::int16_t, std::uint32_t> next;  // per node, the record after its ranges
  Spans spans;
  for (std::size_t line = 2; !text.empty(); ++line) {
    const std::size_t end = text.find('\n');
    // Unlike the first line, a range line without its line end is damaged, as it may have been cut
    // short.
    if (end == std::string_view::npos) return damaged(line, kNoRange);
    SerialRange r;
    // A node not seen before gets 0 from the map, so its first range must start at record 0; after
    // "s7 0 1200 ..." the next line for s7 must start at 1200.
    if (!DecodeRange(text.substr(0, end), r) || r.first != next[r.node]) {
      return damaged(line, kNoRange);
    }
    // Keeps the sum stored in `next` below within 32 bits.
    if (r.first + static_cast<std::uint64_t>(r.count) > 0xffffffffu) return damaged(line, kNoRange);
    if (std::string wrong = SerialsWrong(r, out.last, spans, line); !wrong.empty()) {
      return damaged(line, std::move(wrong));
    }
    next[r.node] = r.first + r.count;
    out.ranges.push_back(r);
    text.remove_prefix(end + 1);
  }
  return out;
}

bool IsMsgIdLineOfNoForm(const Error& e) {
  // Told by the text itself, so the messages of SerialsWrong must stay different from these two.
  return e.IsDamaged() && (e.what == kNoLastSerial || e.what == kNoRange);
}

// Ranges are written in the order given, without a check; DecodeMsgIdFile accepts them only when
// each node's follow one another from record 0.
std::string EncodeMsgIdFile(const MsgIdFile& f) {
  std::string out = Format("%08lx\n", static_cast<unsigned long>(f.last));
  for (const SerialRange& r : f.ranges) {
    out += Format("s%d %lu %lu %08lx\n", r.node, static_cast<unsigned long>(r.first),
                  static_cast<unsigned long>(r.count), static_cast<unsigned long>(r.base));
  }
  return out;
}

}  // namespace rovane
