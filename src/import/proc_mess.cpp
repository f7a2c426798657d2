#include "import/proc_mess.h"

#include "core/address.h"
#include "formats/number.h"

namespace rovane {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kSoftCR = static_cast<char>(0x8D);

// What a line holds up to its first NUL: the rest is hidden.
std::string_view Visible(const std::string& line) {
  std::string_view v(line);
  return v.substr(0, v.find('\0'));
}

// Plain-text control lines of tossers and scanners, dropped on sight.
bool IsDroppedControlLine(std::string_view v) {
  return v.starts_with("AREA:") || v.starts_with("SEEN-BY:") || v.starts_with("EID:") ||
         v.starts_with("TOPT") || v.starts_with("FMPT");
}

// "INTL <dest> <orig>": the destination sets destNet/destNode only; the
// origin sets Zone/FNet/FNode/Point. A line without an origin leaves the
// origin as the header and earlier kludges set it.
void ReadIntl(RunState& rs, std::string_view rest) {
  const std::int16_t zone = rs.Zone, net = rs.FNet, node = rs.FNode, point = rs.Point;
  const std::size_t blank = rest.find(' ');
  std::string dest(rest.substr(0, blank));
  Faddress(rs, dest);
  rs.destNet = rs.FNet;
  rs.destNode = rs.FNode;
  std::string orig(blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1));
  if (orig.find_first_not_of(" \t\r") != std::string::npos) {
    Faddress(rs, orig);
    return;
  }
  rs.Zone = zone;
  rs.FNet = net;
  rs.FNode = node;
  rs.Point = point;
}

// Returns false when the line is this gateway's own gate mark.
bool ReadKludge(RunState& rs, std::string_view k) {
  if (k.starts_with("FMPT ")) {
    rs.Point = Atoi16(k.substr(5));
  } else if (k.starts_with("TOPT ")) {
    rs.ToPoint = Atoi16(k.substr(5));
  } else if (k.starts_with("INTL ")) {
    ReadIntl(rs, k.substr(5));
  } else if (k.starts_with("DUZODUZE: ")) {
    rs.DUZOduze = Atoi16(k.substr(10));
    if (rs.DUZOduze == rs.LocalNode) return false;
  }
  return true;
}

// Appends the visible line with every CR turned into CR LF.
void CopyLine(std::string& out, std::string_view v) {
  std::size_t start = 0;
  for (std::size_t cr = v.find(kCR); cr != std::string_view::npos; cr = v.find(kCR, start)) {
    out.append(v.substr(start, cr + 1 - start));
    out += kLF;
    start = cr + 1;
  }
  out.append(v.substr(start));
}

}  // namespace

std::int16_t ReadLine(std::string_view text, std::size_t& pos, std::string& line) {
  line.clear();
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == kLF || c == kSoftCR) continue;
    line += c;
    if (c == kCR) return 0;
    if (line.size() == kLinePiece) return static_cast<std::int16_t>(kLinePiece);
  }
  return -1;
}

std::int32_t ProcMess(RunState& rs, std::string_view text) {
  std::string& out = rs.MBuf;
  out.clear();
  if (!IsNetmailEntry(rs)) out.append("To: ").append(rs.tname).append("\r\n\r\n");
  std::string line;
  line.reserve(kLinePiece + 1);
  std::size_t pos = 0;
  std::int16_t r;
  do {
    r = ReadLine(text, pos, line);
    const std::string_view v = Visible(line);
    if (!line.empty() && line[0] == '\x01') {
      if (!ReadKludge(rs, v.substr(1))) {
        out.clear();
        return 0;
      }
    } else if (IsDroppedControlLine(v) || (out.empty() && !v.empty() && v[0] == kCR)) {
      // dropped
    } else {
      CopyLine(out, v);
    }
  } while (r != -1);
  return static_cast<std::int32_t>(out.size());
}

}  // namespace rovane
