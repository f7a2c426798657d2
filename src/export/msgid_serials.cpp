#include "export/msgid_serials.h"

#include <algorithm>
#include <utility>

#include "platform/file.h"
#include "platform/fs.h"

namespace rovane {
namespace {

constexpr std::uint32_t kLastSerial = 0xffffffffu;

// Read once a run; what is wrong with it is said where serials matter.
void Load(RunState& rs, MsgIdSerials& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.path = DataFile(rs.wwivpath, kMsgIdFileName);
  if (!PathExists(s.path)) return;
  std::string text;
  if (Status read = ReadWholeFile(s.path, text); !read) {
    s.unread = read.error();
    s.usable = false;
  } else if (Expected<MsgIdFile> decoded = DecodeMsgIdFile(text)) {
    s.file = std::move(*decoded);
    s.known = true;
  } else {
    s.damage = decoded.error();
    s.usable = false;
  }
  if (!s.usable) s.file = MsgIdFile{};
}

// The file replaced whole and durably; Step::kEnds, said, where it cannot be.
Step Write(RunState& rs, const MsgIdSerials& s) {
  if (Status replaced = ReplaceFile(s.path, EncodeMsgIdFile(s.file)); !replaced) {
    Reason(rs, s.path, replaced.error().reason);
    Warn(rs, "Can't write to %s (%s)\n", s.path.c_str(), replaced.error().step.c_str());
    return Step::kEnds;
  }
  return Step::kDone;
}

// The first serial of `count` more: above the last one reserved, or the
// clock for the first of all (where the range still fits below ffffffff).
// False when none is left: serials are never taken again from below.
bool NextBase(const MsgIdSerials& s, std::uint32_t count, std::uint32_t now, std::uint32_t& base) {
  if (!s.known) {
    base = std::min(now, kLastSerial - (count - 1));
    return true;
  }
  if (kLastSerial - s.file.last < count) return false;
  base = s.file.last + 1;
  return true;
}

}  // namespace

bool SerialsUsable(RunState& rs, MsgIdSerials& s) {
  Load(rs, s);
  if (s.usable || s.said) return s.usable;
  s.said = true;
  MarkFailed(rs);
  if (s.unread.reason != 0) {
    Reason(rs, s.unread);
    Warn(rs, "Error reading %s: no mail is exported until it can be read\n", s.path.c_str());
    return false;
  }
  Warn(rs, "%s is damaged at line %lld (%s): no mail is exported until it is restored or removed\n",
       s.path.c_str(), static_cast<long long>(s.damage.at), s.damage.what.c_str());
  return false;
}

Step SerialOf(RunState& rs, MsgIdSerials& s, std::int16_t node, std::size_t index,
              std::size_t indexed, std::uint32_t now, std::uint32_t& serial) {
  if (!SerialsUsable(rs, s)) return Step::kPassedOver;
  std::uint32_t covered = 0;
  for (const SerialRange& r : s.file.ranges) {
    if (r.node != node) continue;
    if (index >= r.first && index - r.first < r.count) {
      serial = r.base + static_cast<std::uint32_t>(index - r.first);
      return Step::kDone;
    }
    covered = std::max(covered, r.first + r.count);
  }
  // Every record indexed so far beyond the ranges, in one reservation.
  SerialRange r;
  r.node = node;
  r.first = covered;
  r.count = static_cast<std::uint32_t>(std::max(indexed, index + 1) - covered);
  if (!NextBase(s, r.count, now, r.base)) {
    Warn(rs,
         "%s has no MSGID serials left above %08lx: no mail is exported until it is removed "
         "once no queue is in work\n",
         s.path.c_str(), static_cast<unsigned long>(s.file.last));
    MarkFailed(rs);
    s.usable = false;  // and said: the rest of the pass waits too
    s.said = true;
    return Step::kPassedOver;
  }
  s.file.last = r.base + (r.count - 1);
  s.file.ranges.push_back(r);
  s.known = true;
  if (Write(rs, s) == Step::kEnds) return Step::kEnds;
  serial = r.base + static_cast<std::uint32_t>(index - r.first);
  return Step::kDone;
}

Step ForgetRanges(RunState& rs, MsgIdSerials& s, std::int16_t node) {
  Load(rs, s);
  if (!s.usable) return Step::kDone;
  auto& ranges = s.file.ranges;
  const auto gone = std::remove_if(ranges.begin(), ranges.end(),
                                   [&](const SerialRange& r) { return r.node == node; });
  if (gone == ranges.end()) return Step::kDone;
  ranges.erase(gone, ranges.end());
  return Write(rs, s);
}

}  // namespace rovane
