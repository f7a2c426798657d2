// ROVANE.MID: the last MSGID serial reserved, and the serials of each
// queue in work by its records.
#include "formats/msgid_file.h"
#include "platform/format.h"
#include "tools/dump_parts.h"

namespace rovane::tools {

bool DumpMsgIds(std::ostream& out, std::string_view bytes) {
  MsgIdFile f;
  std::size_t bad_line = 0;
  out << Format("MSGID serials, %zu bytes\n", bytes.size());
  if (!DecodeMsgIdFile(bytes, f, bad_line)) {
    std::size_t at = 0;
    for (std::size_t line = 1; line < bad_line && at < bytes.size(); ++line) {
      const std::size_t end = bytes.find('\n', at);
      at = end == std::string_view::npos ? bytes.size() : end + 1;
    }
    Damaged(out, static_cast<std::int64_t>(at), Format("line %zu is of no form of the file", bad_line));
    return false;
  }
  out << Format("  last reserved: %08lx\n", static_cast<unsigned long>(f.last));
  for (const SerialRange& r : f.ranges) {
    // Both ends are inclusive, hence the - 1: first 5, count 3 and base 0x10 show records 5-7 and
    // serials 00000010-00000012.
    out << Format("  s%d.NET records %lu-%lu: %08lx-%08lx\n", r.node,
                  static_cast<unsigned long>(r.first),
                  static_cast<unsigned long>(r.first + r.count - 1),
                  static_cast<unsigned long>(r.base),
                  static_cast<unsigned long>(r.base + (r.count - 1)));
  }
  return true;
}

}  // namespace rovane::tools
