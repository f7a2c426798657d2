#include "export/msg_dir.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/area_trouble.h"
#include "formats/bytes.h"
#include "formats/fido_msg_header.h"
#include "formats/stored_names.h"
#include "platform/any_case.h"
#include "platform/ascii.h"
#include "platform/open_files.h"
#include "platform/path.h"
#include "platform/publish.h"
#include "platform/raw_io.h"
#include "platform/run_names.h"
#include "platform/sync.h"

namespace rovane {
namespace {

constexpr std::size_t kReplyToOffset = 184;
constexpr const char* kTempKind = "new";
constexpr std::string_view kStagedPrefix = ".rovane-staged-";

std::string FileName(const MsgDir& d, std::int32_t n) { return std::to_string(n) + "." + d.suffix; }

std::string Name(const MsgDir& d, std::int32_t n) { return JoinPath(d.dir, FileName(d, n)); }

// The scanner's high-water mark, from 1.msg in any case (the exact name
// first); nothing when there is none or it is too short.
std::optional<std::uint16_t> HighWater(const DirHandle& dir, const std::vector<NameEntry>& names) {
  const std::string* found = nullptr;
  for (const NameEntry& e : names) {
    if (!e.file) continue;
    if (e.name == "1.msg") {
      found = &e.name;
      break;
    }
    if (!found && EqualNoCase(e.name, "1.msg")) found = &e.name;
  }
  if (!found) return std::nullopt;
  struct stat st;
  bool linked = false;
  const Expected<int> fd = OpenToReadAt(dir.fd(), *found, st, linked);
  if (!fd) return std::nullopt;
  std::uint8_t raw[kFidoHeaderSize];
  const Expected<std::int64_t> got = ReadAt(*fd, raw, sizeof raw, 0);
  CloseUnchecked(*fd);
  if (!got || *got != static_cast<std::int64_t>(sizeof raw)) return std::nullopt;
  return Get16(raw + kReplyToOffset);
}

}  // namespace

MsgDir ScanMsgDir(const std::string& dir, bool remove_stale) {
  MsgDir d;
  d.dir = dir;
  // Only files count for the highest number and the suffix; the names of
  // other entries are kept so that the numbers they take are stepped over.
  std::int32_t highest = 0;
  bool any = false, all_upper = true;
  std::vector<NameEntry> names;
  if (Status listed = d.handle.OpenAndList(dir, names); !listed) d.unlisted = listed.error();
  for (const NameEntry& e : names) {
    if (!IsStoredMessageName(e.name) || !e.file) continue;
    highest = std::max(highest, LeadingNumber(e.name));
    any = true;
    all_upper = all_upper && e.name.compare(e.name.size() - 3, 3, "MSG") == 0;
  }
  // Upper case only where nothing else is: a scanner where names are
  // case-sensitive may read lower-case names only, and a message it
  // cannot open is passed by for good.
  if (any) d.suffix = all_upper ? "MSG" : "msg";
  else d.suffix = NamesAreCaseSensitive(dir) ? "msg" : "MSG";
  d.high_water = HighWater(d.handle, names);
  d.last = std::max<std::int32_t>(highest, d.high_water.value_or(0));
  if (d.last == 0) d.last = 1;
  for (const NameEntry& e : names) {
    if (!e.file && IsStoredMessageName(e.name) && LeadingNumber(e.name) > d.last) {
      d.taken.insert(LowerAscii(e.name));
    }
    if (e.file && IsStagedName(e.name)) d.staged.insert(e.name);
  }
  // An older version's run killed before it published its message left
  // its temporary behind: unlinked, never reused, since it may be a second
  // name of a message. A live run's (another gateway sharing the
  // directory) stays.
  if (remove_stale) RemoveStaleHiddenFiles(d.handle, names, kTempKind);
  return d;
}

namespace {

using Written = Unnumbered;

// A failure to write the message that would be number `n` of `d`.
Error WriteError(const MsgDir& d, std::int32_t n, const Error& e) {
  return ErrorOf(Name(d, n), e.reason);
}

// The message, whole, into the new hidden file `fd` named `hidden`: one
// write, one close. On a failure the file goes again and the message is
// not written.
Status FillHidden(MsgDir& d, int fd, const std::string& hidden, const std::string& bytes) {
  Status ok = WriteAll(fd, bytes.data(), bytes.size());
  if (ok) ok = SyncDataUnlessBatched(fd);
  if (Status closed = CloseFd(fd); ok && !closed) ok = closed;
  if (!ok) {
    // A hidden file left is no message to a scanner: its name is written
    // over when next used.
    (void)UnlinkAt(d.handle.fd(), hidden);
    return WriteError(d, d.last + 1, ok.error());
  }
  return {};
}

// The new file `hidden`, one of this run's names: what an earlier message
// left under it goes first.
Expected<int> CreateHidden(int dirfd, const std::string& hidden) {
  Expected<int> fd = CreateAt(dirfd, hidden);
  if (!fd && fd.error().IsNameTaken() && UnlinkAt(dirfd, hidden)) fd = CreateAt(dirfd, hidden);
  return fd;
}

// The message, whole, under the hidden name `hidden`: one create (or one
// made ahead), one write, one close.
Expected<Written> WriteHidden(MsgDir& d, const std::string& hidden, const std::string& bytes) {
  const int dirfd = d.handle.fd();
  Expected<int> fd = d.ahead ? d.ahead->Take(hidden) : CreateHidden(dirfd, hidden);
  if (!fd) return WriteError(d, d.last + 1, fd.error());
  if (Status filled = FillHidden(d, *fd, hidden, bytes); !filled) return filled.error();
  return Written{hidden};
}


bool TakenSinceScan(const MsgDir& d) {
  return !d.taken.empty() && d.taken.contains(LowerAscii(FileName(d, d.last)));
}

// `w` under the next number that is free, by a rename that never
// replaces: its name, or the error, `d.last` at the number it failed on
// (an OverflowError past the last number).
Expected<std::string> TakeNumber(MsgDir& d, Written& w) {
  while (d.last < INT32_MAX) {
    ++d.last;
    if (TakenSinceScan(d)) continue;
    const Expected<Published> p = PublishNoReplaceAt(d.handle.fd(), w.hidden, FileName(d, d.last));
    if (p && *p == Published::Taken) continue;  // taken since the scan: step over it
    if (!p) return p.error();
    w.hidden.clear();
    return FileName(d, d.last);
  }
  return OverflowError(d.dir);
}

}  // namespace

std::string MessagePath(const MsgDir& d, std::int32_t n) { return Name(d, n); }

bool IsStagedName(const std::string& name) { return name.rfind(kStagedPrefix, 0) == 0; }

void StageAhead(MsgDir& d, std::vector<std::string> names) {
  // A few ahead keep the helper busy; each holds a descriptor, out of
  // the room the batch leaves for anything but its directories. Starting
  // the helper costs about what a few creates do: a small area goes
  // without.
  constexpr std::size_t kFewest = 32;
  const std::size_t ahead = std::min<std::size_t>(16, OpenFilesAllowed() / 32);
  if (!d.handle.IsOpen() || names.size() < kFewest || ahead < 2) return;
  const int dirfd = d.handle.fd();
  d.ahead = std::make_unique<CreateAhead>(
      std::move(names), ahead, [dirfd](const std::string& n) { return CreateHidden(dirfd, n); },
      // One left is overwritten when its message is written again.
      [dirfd](const std::string& n) { (void)UnlinkAt(dirfd, n); });
}

void StopStagingAhead(MsgDir& d) { d.ahead.reset(); }

Expected<Unnumbered> WriteStaged(MsgDir& d, const std::string& staged, const std::string& bytes) {
  return WriteHidden(d, staged, bytes);
}

Expected<std::string> NumberWritten(MsgDir& d, Unnumbered& w) { return TakeNumber(d, w); }

Step SayCantWrite(RunState& rs, const MsgDir& d, const Error& error) {
  if (IsAreaTrouble(error.reason)) {
    return PassOverArea(rs, "Can't write to " + error.file, error.reason, d.area, d.dir);
  }
  Reason(rs, error.file, error.reason);
  Warn(rs, "Can't write to %s\n", error.file.c_str());
  return Step::kEnds;
}

Step PassOverUnlisted(RunState& rs, const MsgDir& d) {
  return PassOverArea(rs, "Can't open directory " + d.dir, d.unlisted.reason, d.area, d.dir);
}

}  // namespace rovane
