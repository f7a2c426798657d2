/*
 * Finds the character set a stored message is written in and rewrites its text, names and subject
 * in the board's set. TextCharset runs first, on the raw text; its result goes to ConvertImported
 * once rs.MBuf is filled. The growth returned there feeds the caller's size check.
 */
#include "import/import_charset.h"

#include <utility>

#include "formats/charset.h"
#include "formats/kludge.h"

namespace rovane {
namespace {

constexpr std::size_t kNameMax = 35;     // the header's 36-byte name fields, NUL included
constexpr std::size_t kSubjectMax = 71;  // its 72-byte subject field

// The identifier of the first CHRS or CHARSET kludge line; empty without.
std::string KludgeCharset(std::string_view text) {
  for (std::size_t at = text.find('\x01'); at != std::string_view::npos;
       at = text.find('\x01', at + 1)) {
    // A \x01 counts only at the start of the text or right after CR or LF; one inside a line is
    // passed by.
    if (at > 0 && text[at - 1] != '\r' && text[at - 1] != '\n') continue;
    // Without a closing CR the count stays huge and substr stops at the end of the text.
    const std::string_view line = text.substr(at + 1, text.find('\r', at) - at - 1);
    std::string id = ChrsIdentifier(line.substr(0, line.find('\0')));
    if (!id.empty()) return id;
  }
  return {};
}

std::string ToBoard(const RunState& rs, const std::string& set, std::string_view text,
                    std::size_t max = std::string::npos) {
  std::string out;
  ConvertCharset(set, rs.Charset, text, out, max);
  return out;
}

}  // namespace

MessageCharset TextCharset(RunState& rs, std::string_view text) {
  rs.SoftCrIsText = false;
  if (rs.Charset.empty()) return {};
  MessageCharset m{CanonicalCharset(KludgeCharset(text))};
  if (m.set.empty()) m.set = rs.FidoCharset;
  if (m.set.empty()) return {};  // taken as it is, as without a board set
  m.known = CharsetKnown(m.set);
  // 0x8D is the soft carriage return of FidoNet text, but a letter in sets such as CP437.
  rs.SoftCrIsText = m.known && ByteIsText(m.set, 0x8D);
  return m;
}

std::int64_t ConvertImported(RunState& rs, const MessageCharset& charset, FidoMsgHeader& h,
                             const std::string& path) {
  const std::string& set = charset.set;
  if (rs.Charset.empty() || set.empty()) return 0;
  if (!charset.known) {
    if (rs.unknown_charsets.insert(set).second) {
      Warn(rs, "Character set %s of %s is not known to the C library: its texts keep their bytes\n",
           set.c_str(), path.c_str());
    }
    return 0;
  }
  if (set == rs.Charset) return 0;
  // Built from the unconverted name, to match what already stands in rs.MBuf; rs.tname changes
  // below.
  const std::string to_line =
      IsNetmailEntry(rs) ? std::string() : "To: " + rs.tname + "\r\n\r\n";
  // The line stays out of the growth: a text going from 100 to 103 bytes gives 3, whatever the
  // name does.
  const std::size_t skip = std::string_view(rs.MBuf).starts_with(to_line) ? to_line.size() : 0;
  const std::int64_t before = static_cast<std::int64_t>(rs.MBuf.size() - skip);

  h.toUserName = ToBoard(rs, set, h.toUserName, kNameMax);
  h.fromUserName = ToBoard(rs, set, h.fromUserName, kNameMax);
  h.subject = ToBoard(rs, set, h.subject, kSubjectMax);
  rs.tname = h.toUserName;
  std::string text = ToBoard(rs, set, std::string_view(rs.MBuf).substr(skip));
  const std::int64_t grown = static_cast<std::int64_t>(text.size()) - before;
  rs.MBuf = skip > 0 ? "To: " + rs.tname + "\r\n\r\n" + text : std::move(text);
  rs.MLength = static_cast<std::int32_t>(rs.MBuf.size());
  return grown;
}

}  // namespace rovane
