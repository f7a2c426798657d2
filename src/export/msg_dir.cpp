#include "export/msg_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "formats/bytes.h"
#include "formats/fido_msg_header.h"
#include "platform/ascii.h"
#include "platform/file.h"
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

// The scanner's high-water mark, from 1.msg in any case (the exact name
// first); 0 when there is none or it is too short.
std::int32_t HighWater(const std::string& dir, const std::vector<NameEntry>& names) {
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
  File f;
  std::uint8_t raw[kFidoHeaderSize];
  if (!f.Open(JoinPath(dir, *found), OpenMode::Read) || !f.ReadExact(raw, sizeof raw)) return 0;
  return Get16(raw + kReplyToOffset);
}

}  // namespace

MsgDir ScanMsgDir(const std::string& dir) {
  MsgDir d;
  d.dir = dir;
  d.temporary = JoinPath(dir, HiddenRunName(kTempKind));
  // Only files count for the highest number and the suffix; the names of
  // other entries are kept so that the numbers they take are stepped over.
  std::int32_t highest = 0;
  const std::string* top = nullptr;
  std::int32_t top_n = 0;
  const std::vector<NameEntry> names = ListNames(dir);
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
  d.last = std::max(highest, HighWater(dir, names));
  if (d.last == 0) d.last = 1;
  for (const NameEntry& e : names) {
    if (!e.file && IsStoredMessageName(e.name) && LeadingNumber(e.name) > d.last) {
      d.taken.insert(LowerAscii(e.name));
    }
    // A run killed before it published its message left this behind;
    // unlinked, never reused, since it may be a second name of a message.
    // A live run's (another gateway sharing the directory) stays.
    if (e.file && IsStaleHiddenName(e.name, kTempKind)) RemoveFile(JoinPath(dir, e.name));
  }
  return d;
}

namespace {

[[noreturn]] void CantWrite(RunState& rs, const std::string& path, int err) {
  Reason(rs, path, err);
  Die(rs, 255, "Can't write to %s\n", path.c_str());
}

// The message, whole, under this run's hidden name: one open, one write,
// one close.
void WriteTemporary(RunState& rs, const MsgDir& d, const std::string& tmp,
                    const std::string& bytes) {
  File f;
  bool open = f.Open(tmp, OpenMode::CreateNew);
  if (!open && errno == EEXIST && RemoveFile(tmp)) open = f.Open(tmp, OpenMode::CreateNew);
  if (!open) CantWrite(rs, Name(d, d.last + 1), errno);
  bool ok = f.Write(bytes);
  int err = ok ? 0 : errno;
  if (!f.Close() && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    RemoveFile(tmp);
    CantWrite(rs, Name(d, d.last + 1), err);
  }
}

}  // namespace

void WriteNextMessage(RunState& rs, MsgDir& d, const std::string& bytes) {
  const std::string& tmp = d.temporary;
  WriteTemporary(rs, d, tmp, bytes);
  for (;;) {
    if (d.last == INT32_MAX) {
      RemoveFile(tmp);
      Die(rs, 255, "Can't write to %s\n", Name(d, d.last).c_str());
    }
    const std::string path = Name(d, ++d.last);
    if (d.taken.count(LowerAscii(std::to_string(d.last) + "." + d.suffix))) continue;
    const Published p = PublishNoReplace(tmp, path);
    if (p == Published::Done) return;
    if (p == Published::Taken) continue;  // taken since the scan: step over it
    const int err = errno;
    RemoveFile(tmp);
    CantWrite(rs, path, err);
  }
}

}  // namespace rovane
