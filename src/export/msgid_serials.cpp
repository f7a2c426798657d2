#include "export/msgid_serials.h"

#include <cerrno>
#include <cstdlib>

#include "platform/file.h"
#include "platform/fs.h"

namespace rovane {
namespace {

void Load(RunState& rs, MsgIdSerials& s, std::uint32_t now) {
  s.loaded = true;
  s.path = DataFile(rs.wwivpath, kMsgIdFileName);
  const std::string& path = s.path;
  s.next = now;
  s.left = 0;
  if (!PathExists(path)) return;
  std::string text;
  std::uint32_t reserved = 0;
  const bool read = ReadWholeFile(path, text);
  if (read && ParseReservedSerial(text, reserved)) {
    s.next = reserved + 1;
    return;
  }
  if (!read) Reason(rs, path, errno);
  Warn(rs, "Error reading %s, serials start from the clock\n", path.c_str());
  rs.failed = true;
}

}  // namespace

bool ParseReservedSerial(std::string_view text, std::uint32_t& reserved, std::size_t* bad_at) {
  const auto hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  for (std::size_t i = 0; i < 8; ++i) {
    if (i < text.size() && hex(text[i])) continue;
    if (bad_at) *bad_at = i;
    return false;
  }
  reserved = static_cast<std::uint32_t>(std::strtoul(std::string(text.substr(0, 8)).c_str(), nullptr, 16));
  return true;
}

std::uint32_t NextSerial(RunState& rs, MsgIdSerials& s, std::uint32_t now) {
  if (!s.loaded) Load(rs, s, now);
  const std::string& path = s.path;
  if (s.left == 0) {
    const std::uint32_t last = s.next + (kMsgIdBlock - 1);
    Failure error;
    if (!ReplaceFile(path, Format("%08lx\n", static_cast<unsigned long>(last)), error)) {
      Reason(rs, path, error.errnum);
      Die(rs, 255, "Can't write to %s (%s)\n", path.c_str(), error.what.c_str());
    }
    s.left = kMsgIdBlock;
  }
  --s.left;
  return s.next++;
}

}  // namespace rovane
