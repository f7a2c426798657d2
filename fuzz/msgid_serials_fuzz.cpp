// ROVANE.MID of any contents, read as the export pass reads it, for the
// records of node 7's work file: the serials of its records are all
// different; a later run (a new reading of the file written) gives the
// same records the same serials, as after a cut; and once that queue is
// done and a fresh one takes its place, no serial of the old one comes
// again. The first bytes are the clock and how many records there are.
// A file that the reader takes has its ranges below its last serial and
// apart (a range above it would have its serials handed out again); one
// that it refuses gives no serial at all (the export waits).
#include <algorithm>
#include <optional>
#include <vector>

#include "core/pass_step.h"
#include "core/run_state.h"
#include "export/msgid_serials.h"
#include "fuzz_support.h"
#include "site.h"

namespace {

constexpr std::int16_t kNode = 7;

// The serials of the records; nothing where one is refused (a file
// refused, or one without room left: the area is passed over).
std::optional<std::vector<std::uint32_t>> Serials(std::size_t records, std::uint32_t now,
                                                  bool fresh_queue) {
  using namespace rovane;
  RunState rs = fuzz::QuietRunState();
  rs.wwivpath = "data";
  MsgIdSerials s;
  // The file can always be written here.
  if (fresh_queue && ForgetRanges(rs, s, kNode) == Step::kEnds) __builtin_trap();
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < records; ++i) {
    std::uint32_t serial = 0;
    const Step got = SerialOf(rs, s, kNode, i, records, now, serial);
    if (got == Step::kEnds) __builtin_trap();
    if (got == Step::kPassedOver) return std::nullopt;
    out.push_back(serial);
  }
  return out;
}

// The reader refuses what does not add up; what it takes must.
bool Plausible(std::string_view text) {
  const rovane::Expected<rovane::MsgIdFile> decoded = rovane::DecodeMsgIdFile(text);
  if (!decoded) return false;
  const rovane::MsgIdFile& f = *decoded;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  for (const rovane::SerialRange& r : f.ranges) {
    const std::uint64_t end = std::uint64_t{r.base} + r.count;
    if (r.count == 0 || end - 1 > f.last) __builtin_trap();
    spans.emplace_back(r.base, end);
  }
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) __builtin_trap();
  }
  return true;
}

bool AllDifferent(std::vector<std::uint32_t> v) {
  std::sort(v.begin(), v.end());
  return std::adjacent_find(v.begin(), v.end()) == v.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  fuzz::Input in(data, size);
  const std::uint32_t now = in.Word() | (static_cast<std::uint32_t>(in.Word()) << 16);
  const std::size_t records = 1 + in.Word() % 600;
  fuzz::ScratchSite site;
  site.Write(std::string("data/") + kMsgIdFileName, in.rest());
  const bool plausible = Plausible(in.rest());
  // No serial given: only from a file refused, or one without room left.
  const std::optional<std::vector<std::uint32_t>> first = Serials(records, now, false);
  if (!first) return 0;
  if (!plausible) __builtin_trap();  // serials from a file that was refused
  if (!AllDifferent(*first)) __builtin_trap();
  // The same records again; then a fresh queue, unless it finds no room
  // left below ffffffff: it waits.
  const std::optional<std::vector<std::uint32_t>> again = Serials(records, now, false);
  if (!again) return 0;
  if (*again != *first) __builtin_trap();
  std::vector<std::uint32_t> both = *first;
  const std::optional<std::vector<std::uint32_t>> fresh = Serials(records, now, true);
  if (!fresh) return 0;
  both.insert(both.end(), fresh->begin(), fresh->end());
  if (!AllDifferent(both)) __builtin_trap();
  return 0;
}
