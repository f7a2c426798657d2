/*
 * Gives a queue record its serial from a saved range, or reserves a new range when none covers it.
 * SerialOf and ForgetRanges both load the state first, change it in memory and pass it to Write,
 * which replaces the file or ends the run.
 */
#include "export/msgid_serials.h"

#include <algorithm>

#include "platform/file.h"
#include "platform/fs.h"

namespace rovane {
namespace {

// Read once a run; `report` says a damaged file (it only matters where
// serials are given).
void Load(RunState& rs, MsgIdSerials& s, bool report) {
  if (s.loaded) return;
  s.loaded = true;
  s.path = DataFile(rs.wwivpath, kMsgIdFileName);
  if (!PathExists(s.path)) return;
  std::string text;
  std::size_t bad_line = 0;
  const Status read = ReadWholeFile(s.path, text);
  if (read && DecodeMsgIdFile(text, s.file, bad_line)) {
    s.known = true;
    return;
  }
  s.file = MsgIdFile{};
  if (!report) {
    // ForgetRanges then sees no ranges and leaves the damaged file as it is, while a later
    // SerialOf loads again and reports it.
    s.loaded = false;  // said when a serial is wanted
    return;
  }
  if (!read) Reason(rs, read.error());
  Warn(rs, "Error reading %s, serials start from the clock\n", s.path.c_str());
  rs.failed = true;
}

void Write(RunState& rs, const MsgIdSerials& s) {
  if (Status replaced = ReplaceFile(s.path, EncodeMsgIdFile(s.file)); !replaced) {
    Reason(rs, s.path, replaced.error().reason);
    Die(rs, 255, "Can't write to %s (%s)\n", s.path.c_str(), replaced.error().step.c_str());
  }
}

}  // namespace

std::uint32_t SerialOf(RunState& rs, MsgIdSerials& s, std::int16_t node, std::size_t index,
                       std::size_t indexed, std::uint32_t now) {
  Load(rs, s, true);
  std::uint32_t covered = 0;
  for (const SerialRange& r : s.file.ranges) {
    if (r.node != node) continue;
    if (index >= r.first && index - r.first < r.count) {
      return r.base + static_cast<std::uint32_t>(index - r.first);
    }
    // Ends as the first index past all ranges of this node, where the new range starts.
    covered = std::max(covered, r.first + r.count);
  }
  // Every record indexed so far beyond the ranges, in one reservation.
  SerialRange r;
  r.node = node;
  r.first = covered;
  // With covered 3, index 4, indexed 10 and last serial 100, the range takes 7 serials from 101,
  // last becomes 107 and index 4 gets 102.
  r.count = static_cast<std::uint32_t>(std::max(indexed, index + 1) - covered);
  r.base = s.known ? s.file.last + 1 : now;
  s.file.last = r.base + (r.count - 1);
  s.file.ranges.push_back(r);
  s.known = true;
  Write(rs, s);
  return r.base + static_cast<std::uint32_t>(index - r.first);
}

void ForgetRanges(RunState& rs, MsgIdSerials& s, std::int16_t node) {
  Load(rs, s, false);
  auto& ranges = s.file.ranges;
  const auto gone = std::remove_if(ranges.begin(), ranges.end(),
                                   [&](const SerialRange& r) { return r.node == node; });
  // Nothing to drop means no write, so a missing file is not created here.
  if (gone == ranges.end()) return;
  ranges.erase(gone, ranges.end());
  Write(rs, s);
}

}  // namespace rovane
