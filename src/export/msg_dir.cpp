#include "export/msg_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "formats/bytes.h"
#include "formats/fido_msg_header.h"
#include "platform/ascii.h"
#include "platform/raw_io.h"
#include "platform/fs.h"
#include "platform/publish.h"
#include "platform/run_names.h"

namespace rovane {
namespace {

constexpr std::size_t kReplyToOffset = 184;
constexpr const char* kTempKind = "new";

std::string Name(const MsgDir& d, std::int32_t n) {
  return JoinPath(d.dir, std::to_string(n) + "." + d.suffix);
}

std::string FileName(const MsgDir& d, std::int32_t n) { return std::to_string(n) + "." + d.suffix; }

// The scanner's high-water mark, from 1.msg in any case (the exact name
// first); 0 when there is none or it is too short.
std::int32_t HighWater(const DirHandle& dir, const std::vector<NameEntry>& names) {
  const std::string* found = nullptr;
  for (const NameEntry& e : names) {
    if (!e.file) continue;
    if (e.name == "1.msg") {
      found = &e.name;
      break;
    }
    if (!found && EqualNoCase(e.name, "1.msg")) found = &e.name;
  }
  if (!found) return 0;
  struct stat st;
  bool linked = false;
  const int fd = OpenToReadAt(dir.fd(), *found, st, linked);
  if (fd < 0) return 0;
  std::uint8_t raw[kFidoHeaderSize];
  const std::int64_t got = ReadAt(fd, raw, sizeof raw, 0);
  ::close(fd);
  return got == static_cast<std::int64_t>(sizeof raw) ? Get16(raw + kReplyToOffset) : 0;
}

}  // namespace

MsgDir ScanMsgDir(const std::string& dir) {
  MsgDir d;
  d.dir = dir;
  d.temporary = HiddenRunName(kTempKind);
  // Only files count for the highest number and the suffix; the names of
  // other entries are kept so that the numbers they take are stepped over.
  std::int32_t highest = 0;
  const std::string* top = nullptr;
  std::int32_t top_n = 0;
  std::vector<NameEntry> names;
  if (!d.handle.Open(dir) || !d.handle.List(names)) d.open_errno = errno;
  for (const NameEntry& e : names) {
    if (!IsStoredMessageName(e.name) || !e.file) continue;
    const std::int32_t n = LeadingNumber(e.name);
    highest = std::max(highest, n);
    if (!top || n > top_n || (n == top_n && e.name > *top)) {
      top = &e.name;
      top_n = n;
    }
  }
  if (top) d.suffix = top->substr(top->size() - 3);
  else d.suffix = NamesAreCaseSensitive(dir) ? "msg" : "MSG";
  d.last = std::max(highest, HighWater(d.handle, names));
  if (d.last == 0) d.last = 1;
  for (const NameEntry& e : names) {
    if (!e.file && IsStoredMessageName(e.name) && LeadingNumber(e.name) > d.last) {
      d.taken.insert(LowerAscii(e.name));
    }
    // A run killed before it published its message left this behind;
    // unlinked, never reused, since it may be a second name of a message.
    // A live run's (another gateway sharing the directory) stays.
    if (e.file && IsStaleHiddenName(e.name, kTempKind)) UnlinkAt(d.handle.fd(), e.name);
  }
  return d;
}

namespace {

[[noreturn]] void CantWrite(RunState& rs, const std::string& path, int err) {
  Reason(rs, path, err);
  Die(rs, 255, "Can't write to %s\n", path.c_str());
}

// The message, whole, under this run's hidden name: one create, one
// write, one close.
void WriteTemporary(RunState& rs, MsgDir& d, const std::string& bytes) {
  const int dirfd = d.handle.fd();
  if (!d.handle.IsOpen()) CantWrite(rs, Name(d, d.last + 1), d.open_errno);
  int fd = CreateAt(dirfd, d.temporary);
  if (fd < 0 && errno == EEXIST && UnlinkAt(dirfd, d.temporary)) fd = CreateAt(dirfd, d.temporary);
  if (fd < 0) CantWrite(rs, Name(d, d.last + 1), errno);
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  int err = ok ? 0 : errno;
  if (!CloseFd(fd) && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    UnlinkAt(dirfd, d.temporary);
    CantWrite(rs, Name(d, d.last + 1), err);
  }
}

bool TakenSinceScan(const MsgDir& d) {
  return !d.taken.empty() && d.taken.count(LowerAscii(FileName(d, d.last)));
}

}  // namespace

void WriteNextMessage(RunState& rs, MsgDir& d, const std::string& bytes) {
  WriteTemporary(rs, d, bytes);
  const int dirfd = d.handle.fd();
  for (;;) {
    if (d.last == INT32_MAX) {
      UnlinkAt(dirfd, d.temporary);
      Die(rs, 255, "Can't write to %s\n", Name(d, d.last).c_str());
    }
    ++d.last;
    if (TakenSinceScan(d)) continue;
    const Published p = PublishNoReplaceAt(dirfd, d.temporary, FileName(d, d.last));
    if (p == Published::Done) return;
    if (p == Published::Taken) continue;  // taken since the scan: step over it
    const int err = errno;
    UnlinkAt(dirfd, d.temporary);
    CantWrite(rs, Name(d, d.last), err);
  }
}

}  // namespace rovane
