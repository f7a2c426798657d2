#include "export/msg_dir.h"

#include <algorithm>
#include <cstdint>

#include "formats/bytes.h"
#include "formats/fido_msg_header.h"
#include "platform/file.h"
#include "platform/fs.h"

namespace rovane {
namespace {

constexpr std::size_t kReplyToOffset = 184;

// The scanner's high-water mark; 0 when 1.msg is missing or too short.
std::int32_t HighWater(const std::string& dir) {
  auto name = FindNameInDir(dir, "1.msg");
  if (!name) return 0;
  File f;
  std::uint8_t raw[kFidoHeaderSize];
  if (!f.Open(JoinPath(dir, *name), OpenMode::Read) || !f.ReadExact(raw, sizeof raw)) return 0;
  return Get16(raw + kReplyToOffset);
}

std::string Name(const MsgDir& d, std::int32_t n, const std::string& suffix) {
  return JoinPath(d.dir, std::to_string(n) + "." + suffix);
}

// Taken in another case than the one about to be created. Only matters
// where case makes two names.
bool TakenInOtherCase(const MsgDir& d, std::int32_t n) {
  if (!NamesAreCaseSensitive(d.dir)) return false;
  for (const char* s : {"msg", "MSG"}) {
    if (d.suffix != s && PathExists(Name(d, n, s))) return true;
  }
  return false;
}

}  // namespace

MsgDir ScanMsgDir(const std::string& dir) {
  MsgDir d;
  d.dir = dir;
  const std::vector<DirEntry> found = FindStoredMessages(dir);
  std::int32_t highest = 0;
  for (const DirEntry& e : found) highest = std::max(highest, LeadingNumber(e.name));
  if (!found.empty()) {
    d.suffix = found.back().name.substr(found.back().name.size() - 3);
  } else {
    d.suffix = NamesAreCaseSensitive(dir) ? "msg" : "MSG";
  }
  d.last = std::max(highest, HighWater(dir));
  if (d.last == 0) d.last = 1;
  return d;
}

void WriteNextMessage(RunState& rs, MsgDir& d, const std::string& bytes) {
  File f;
  std::string path;
  for (;;) {
    if (d.last == INT32_MAX) Die(rs, 255, "Can't write to %s\n", Name(d, d.last, d.suffix).c_str());
    path = Name(d, ++d.last, d.suffix);
    if (TakenInOtherCase(d, d.last)) continue;
    if (f.Open(path, OpenMode::CreateNew)) break;
    if (!PathExists(path)) Die(rs, 255, "Can't write to %s\n", path.c_str());
  }
  bool ok = f.Write(bytes);
  ok = f.Close() && ok;
  if (!ok) {
    RemoveFile(path);
    Die(rs, 255, "Can't write to %s\n", path.c_str());
  }
}

}  // namespace rovane
