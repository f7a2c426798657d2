#include "import/proc_mess.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/address.h"
#include "formats/number.h"

namespace rovane {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kSoftCR = static_cast<char>(0x8D);

// The bytes the line reader acts on: a CR ends a line, LF and soft CR are
// skipped, a NUL hides the rest of its line.
bool IsLineByte(char c) { return c == kCR || c == kLF || c == kSoftCR || c == '\0'; }

// Where the first byte the line reader acts on lies in [from, end), or
// `end`. Texts are mostly plain, so sixteen bytes are tested at once (the
// compiler's vectors: one compare per kind of byte on most machines).
std::size_t FindLineByte(std::string_view text, std::size_t from, std::size_t end) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  std::size_t at = from;
  for (; at + sizeof(Bytes) <= end; at += sizeof(Bytes)) {
    Bytes v;
    std::memcpy(&v, text.data() + at, sizeof v);
    const auto hit = (v == 0) | (v == static_cast<unsigned char>(kCR)) |
                     (v == static_cast<unsigned char>(kLF)) |
                     (v == static_cast<unsigned char>(kSoftCR));
    std::uint64_t half[2];
    std::memcpy(half, &hit, sizeof half);
    if ((half[0] | half[1]) == 0) continue;
    if constexpr (std::endian::native == std::endian::little) {
      const int bit = half[0] != 0 ? std::countr_zero(half[0]) : 64 + std::countr_zero(half[1]);
      return at + static_cast<std::size_t>(bit / 8);
    }
    break;
  }
  while (at < end && !IsLineByte(text[at])) ++at;
  return at;
}

// Plain-text control lines of tossers and scanners, dropped on sight.
bool IsDroppedControlLine(std::string_view v) {
  return v.starts_with("AREA:") || v.starts_with("SEEN-BY:") || v.starts_with("EID:") ||
         v.starts_with("TOPT") || v.starts_with("FMPT");
}

// "INTL <dest> <orig>": the destination sets destNet/destNode only; the
// origin sets the sender's address. A line without an origin leaves the
// sender's address as the header and earlier kludges set it.
void ReadIntl(const Config& cfg, std::string_view rest, ImportedMessage& m) {
  const std::size_t blank = rest.find(' ');
  std::string dest(rest.substr(0, blank));
  const FidoAddress to = Faddress(cfg, dest);
  m.destNet = to.net;
  m.destNode = to.node;
  std::string orig(blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1));
  if (orig.find_first_not_of(" \t\r") != std::string::npos) m.from = Faddress(cfg, orig);
}

// Returns false when the line is this gateway's own gate mark.
bool ReadKludge(const Config& cfg, std::string_view k, ImportedMessage& m) {
  if (k.starts_with("FMPT ")) {
    m.from.point = Atoi16(k.substr(5));
  } else if (k.starts_with("TOPT ")) {
    m.ToPoint = Atoi16(k.substr(5));
  } else if (k.starts_with("INTL ")) {
    ReadIntl(cfg, k.substr(5), m);
  } else if (k.starts_with("DUZODUZE: ")) {
    m.DUZOduze = Atoi16(k.substr(10));
    if (m.DUZOduze == cfg.LocalNode) return false;
  }
  return true;
}

// Appends the visible line, its CR (only ever the last byte) as CR LF.
void CopyLine(std::string& out, std::string_view v) {
  out.append(v);
  if (!v.empty() && v.back() == kCR) out += kLF;
}

// A line as ReadLine cuts it, found in one pass over the text: in place
// where no skipped byte split it, else gathered in `spill`. Texts are
// mostly plain, so the bytes between two that need a look are taken as a
// stretch, not one by one.
struct Line {
  std::string_view text;
  std::size_t visible = 0;  // bytes before its first NUL: the rest is hidden
  std::int16_t end = -1;    // as ReadLine returns
};

// With `soft_cr_text` a 0x8D byte is a character of the text's set (a
// letter in CP437 and CP866, part of a UTF-8 character) and is kept.
Line NextLine(std::string_view text, std::size_t& pos, std::string& spill,
              bool soft_cr_text = false) {
  const std::size_t start = pos;
  std::size_t len = 0, nul = std::string_view::npos;
  bool spilled = false;
  Line l;
  while (pos < text.size()) {
    const std::size_t end = pos + std::min(kLinePiece - len, text.size() - pos);
    std::size_t at = pos;
    while ((at = FindLineByte(text, at, end)) < end &&
           (text[at] == '\0' || (soft_cr_text && text[at] == kSoftCR))) {
      if (text[at] == '\0' && nul == std::string_view::npos) nul = len + (at - pos);
      ++at;
    }
    const bool cr = at < end && text[at] == kCR;
    const std::size_t taken = at - pos + (cr ? 1 : 0);
    if (spilled) spill.append(text.substr(pos, taken));
    len += taken;
    pos += taken;
    if (cr || len == kLinePiece) {
      l.end = cr ? 0 : static_cast<std::int16_t>(kLinePiece);
      break;
    }
    if (at == end) continue;  // the end of the text
    if (!spilled) spill.assign(text.substr(start, len));  // a skipped LF or soft CR
    spilled = true;
    ++pos;
  }
  l.text = spilled ? std::string_view(spill) : text.substr(start, len);
  l.visible = std::min(nul, len);
  return l;
}

}  // namespace

std::int16_t ReadLine(std::string_view text, std::size_t& pos, std::string& line) {
  std::string spill;
  const Line l = NextLine(text, pos, spill);
  line.assign(l.text);
  return l.end;
}

std::int32_t ProcMess(const Config& cfg, const AreaEntry& e, std::string_view text,
                      ImportedMessage& m) {
  std::string& out = m.text;
  out.clear();
  if (!IsNetmailEntry(e)) out.append("To: ").append(m.tname).append("\r\n\r\n");
  std::string spill;
  std::size_t pos = 0;
  std::int16_t r;
  do {
    const Line line = NextLine(text, pos, spill, m.SoftCrIsText);
    r = line.end;
    const std::string_view v = line.text.substr(0, line.visible);
    if (!line.text.empty() && line.text[0] == '\x01') {
      if (!ReadKludge(cfg, v.substr(1), m)) {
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
