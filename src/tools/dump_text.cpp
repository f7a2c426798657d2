// The gateway's own text files in the data directory: FIDO.NET, line by
// line with the numbers a run's messages give them, and ROVANE.MID, the
// last MSGID serial reserved.
#include "export/msgid_serials.h"
#include "platform/format.h"
#include "tools/dump_parts.h"
#include "tools/show.h"

namespace rovane::tools {

bool DumpConfig(std::ostream& out, std::string_view bytes) {
  // A run reads up to a byte 26 and drops every CR, so a DOS line end is
  // as good as a Unix one; what follows the byte 26 is never read.
  const std::size_t eof = bytes.find('\x1a');
  std::string_view text = bytes.substr(0, eof);
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(Visible(line));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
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

bool DumpMsgIdSerial(std::ostream& out, std::string_view bytes) {
  out << Format("MSGID serials, %zu bytes\n", bytes.size());
  std::uint32_t reserved = 0;
  std::size_t bad_at = 0;
  if (!ParseReservedSerial(bytes, reserved, &bad_at)) {
    Damaged(out, static_cast<std::int64_t>(bad_at),
            bad_at < bytes.size()
                ? Format("\"%s\" where the last reserved serial has 8 hex digits (a run's serials "
                         "then start from the clock)",
                         Visible(bytes.substr(bad_at, 1)).c_str())
                : Format("the file ends inside the 8 hex digits of the last reserved serial (a "
                         "run's serials then start from the clock)"));
    return false;
  }
  const std::uint32_t next = reserved + 1;  // as a run counts: 32 bits
  out << Format("  last reserved %08lx: the next run's serials start at %08lx\n",
                static_cast<unsigned long>(reserved), static_cast<unsigned long>(next));
  return true;
}

}  // namespace rovane::tools
