// The character set of an imported message: a stored message whose CHRS
// kludge names a set (one of a list, or any name the input holds), its
// names, subject and text converted into the board's set as the import
// does. What must hold: the names and the subject keep to their fields,
// nothing is said to grow that did not change, and on a UTF-8 board whatever was
// converted is valid UTF-8 (checked here by a decoder of the target's
// own, not the gateway's).
#include <set>
#include <string>

#include "formats/fido_msg_header.h"
#include "fuzz_support.h"
#include "import/import_charset.h"
#include "import/proc_mess.h"

namespace {

// Each character in its shortest form, below U+110000 and no surrogate.
bool StrictUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// A piece of the input as long as its first byte says, up to `most`.
std::string Piece(rovane::fuzz::Input& in, std::size_t most) {
  return std::string(in.Take(in.Byte() % (most + 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  static const char* const kBoards[] = {"UTF-8", "CP437", "CP866", "LATIN-1"};
  static const char* const kSets[] = {
      "UTF-8",    "CP437",      "CP866",       "LATIN-1", "KOI8-R",    "ASCII",       "GERMAN",
      "CP1251",   "UTF-7",      "UCS-4",       "UCS4",    "ISO-10646", "UTF-16",      "UTF-32",
      "UCS-2",    "IBM037",     "SHIFT_JIS",   "GB18030", "BIG5",      "ISO-2022-JP", "EUC-JP",
      "UTF-16LE", "KLINGON",    "MAC",         "CP1252",  "HZ",        "UTF-7-IMAP",  "CP949",
      "TSCII",    "BIG5-HKSCS", "ISO-2022-KR", "UNICODE"};
  constexpr std::size_t kSetCount = sizeof kSets / sizeof kSets[0];
  fuzz::Input in(data, size);
  const std::uint8_t pick = in.Byte();
  RunState rs = fuzz::QuietRunState();
  Config cfg = fuzz::FuzzConfig();
  cfg.Charset = kBoards[pick & 3];
  AreaEntry e;
  e.sub_type = pick & 4 ? 12 : 0;  // echomail or netmail
  if (pick & 8) cfg.FidoCharset = kSets[in.Byte() % kSetCount];
  // The kludge's set: one of the list, or a name the input gives.
  const std::uint8_t which = in.Byte();
  const std::string set =
      (which & 3) == 3 ? Piece(in, 24) : std::string(kSets[(which >> 2) % kSetCount]);
  FidoMsgHeader h;
  h.toUserName = Piece(in, 35);
  h.fromUserName = Piece(in, 35);
  h.subject = Piece(in, 71);
  std::string text = std::string("\x01") + (pick & 16 ? "CHARSET: " : "CHRS: ") + set + " 2\r";
  text.append(in.rest());

  ImportedMessage m;
  m.tname = h.toUserName;
  m.from.zone = cfg.FidoZone;
  const MessageCharset charset = TextCharset(cfg, text, m);
  ProcMess(cfg, e, text, m);
  const FidoMsgHeader before = h;
  const std::string text_before = m.text;
  std::set<std::string> named;
  const std::int64_t grown = ConvertImported(rs, cfg, e, charset, h, m, "fuzz.msg", named);

  if (h.toUserName.size() > 35 || h.fromUserName.size() > 35 || h.subject.size() > 71) {
    __builtin_trap();
  }
  if (m.tname != h.toUserName) __builtin_trap();
  const bool changed = h.toUserName != before.toUserName || h.fromUserName != before.fromUserName ||
                       h.subject != before.subject || m.text != text_before;
  if (!changed && grown != 0) __builtin_trap();
  if (changed && cfg.Charset == "UTF-8") {
    // The "To:" line of an echomail is rebuilt from the converted name.
    if (!StrictUtf8(h.toUserName) || !StrictUtf8(h.fromUserName) || !StrictUtf8(h.subject) ||
        !StrictUtf8(m.text)) {
      __builtin_trap();
    }
  }
  return 0;
}
