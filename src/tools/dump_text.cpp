// The gateway's own text files in the data directory: FIDO.NET, line by
// line with the numbers a run's messages give them, and ROVANE.MID, the
// MSGID serials.
#include <cctype>

#include "config/config_text.h"
#include "formats/msgid_file.h"
#include "platform/format.h"
#include "tools/dump_parts.h"
#include "tools/show.h"

namespace rovane::tools {

bool DumpConfig(std::ostream& out, std::string_view bytes) {
  // Read as a run reads it (up to a byte 26, every CR dropped, a long line
  // in pieces), so each line carries the number a run's messages give it.
  const std::size_t eof = bytes.find('\x1a');
  ConfigFile file{true, ToTextMode(bytes), 0};
  std::vector<std::string> lines;
  std::string piece;
  while (NextPiece(file, piece)) lines.push_back(Visible(WithoutLineEnd(piece)));
  out << Format("gateway configuration, %zu bytes, %zu line%s (--check shows how a run reads them)\n",
                bytes.size(), lines.size(), lines.size() == 1 ? "" : "s");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out << Format("  %4zu  %s\n", i + 1, lines[i].c_str());
  }
  if (eof != std::string_view::npos) {
    out << Format("  a byte 26 at offset %zu ends the file for a run: the %zu bytes after it are "
                  "not read\n",
                  eof, bytes.size() - eof - 1);
  }
  return true;
}

// The first line as a run reads it, its damage named as for a file of
// earlier versions; then each range of a queue in work.
bool DumpMsgIdSerial(std::ostream& out, std::string_view bytes) {
  out << Format("MSGID serials, %zu bytes\n", bytes.size());
  const Expected<MsgIdFile> decoded = DecodeMsgIdFile(bytes);
  if (!decoded) {
    const std::size_t damage_line = static_cast<std::size_t>(decoded.error().at);
    const std::string then = " (the export waits until the file is restored or removed)";
    std::size_t bad_at = 0;
    while (bad_at < 8 && bad_at < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[bad_at]))) {
      ++bad_at;
    }
    if (bad_at < 8) {
      Damaged(out, static_cast<std::int64_t>(bad_at),
              bad_at < bytes.size()
                  ? Format("\"%s\" where the last reserved serial has 8 hex digits",
                           Visible(bytes.substr(bad_at, 1)).c_str()) + then
                  : "the file ends inside the 8 hex digits of the last reserved serial" + then);
      return false;
    }
    for (std::size_t line = 1; line < damage_line && bad_at < bytes.size(); ++line) {
      const std::size_t end = bytes.find('\n', bad_at);
      bad_at = end == std::string_view::npos ? bytes.size() : end + 1;
    }
    if (damage_line == 1) bad_at = 8;
    Damaged(out, static_cast<std::int64_t>(bad_at),
            IsMsgIdLineOfNoForm(decoded.error())
                ? Format("line %zu is no line of the file (a range of serials: s<node> "
                         "<first record> <records> <serial>)",
                         damage_line) +
                      then
                : Format("line %zu: %s", damage_line, decoded.error().what.c_str()) + then);
    return false;
  }
  const MsgIdFile& f = *decoded;
  const std::uint32_t next = f.last + 1;  // as a run counts: 32 bits
  out << Format("  last reserved %08lx: the next run's serials start at %08lx\n",
                static_cast<unsigned long>(f.last), static_cast<unsigned long>(next));
  for (const SerialRange& r : f.ranges) {
    out << Format("  s%d.NET (its work file) records %lu-%lu: serials %08lx-%08lx\n", r.node,
                  static_cast<unsigned long>(r.first),
                  static_cast<unsigned long>(r.first + r.count - 1),
                  static_cast<unsigned long>(r.base),
                  static_cast<unsigned long>(r.base + (r.count - 1)));
  }
  return true;
}

}  // namespace rovane::tools
