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

// Says once per pass and set why the texts of `set` keep their bytes.
void NameKeptSet(RunState& rs, std::set<std::string>& named, const std::string& set,
                 const std::string& path, const char* why,
                 const std::string& board = std::string()) {
  if (!named.insert(set).second) return;
  Warn(rs, "Character set %s of %s %s%s: its texts keep their bytes\n", set.c_str(), path.c_str(),
       why, board.c_str());
}

std::string ToBoard(const Config& cfg, const std::string& set, std::string_view text,
                    std::size_t max = std::string::npos) {
  std::string out;
  ConvertCharset(set, cfg.Charset, text, out, max);
  return out;
}

}  // namespace

MessageCharset TextCharset(const Config& cfg, std::string_view text, ImportedMessage& m) {
  m.SoftCrIsText = false;
  if (cfg.Charset.empty()) return {};
  MessageCharset c{CanonicalCharset(KludgeCharset(text))};
  // A remote sender's kludge may name any set the library has; only one
  // of bytes like FidoNet's is taken. FIDO_CHARSET's was checked already.
  const bool named_by_kludge = !c.set.empty();
  if (c.set.empty()) c.set = cfg.FidoCharset;
  if (c.set.empty()) return {};  // taken as it is, as without a board set
  c.known = CharsetKnown(c.set) && (!named_by_kludge || WritesAsciiAsItIs(c.set));
  m.SoftCrIsText = c.known && ByteIsText(c.set, 0x8D);
  return c;
}

std::int64_t ConvertImported(RunState& rs, const Config& cfg, const AreaEntry& e,
                             const MessageCharset& charset, FidoMsgHeader& h, ImportedMessage& m,
                             const std::string& path, std::set<std::string>& named) {
  const std::string& set = charset.set;
  if (cfg.Charset.empty() || set.empty()) return 0;
  if (!charset.known) {
    NameKeptSet(rs, named, set, path,
                CharsetKnown(set) ? "does not write plain ASCII as it is"
                                  : "is not known to the C library");
    return 0;
  }
  if (set == cfg.Charset) return 0;
  const std::string to_line = IsNetmailEntry(e) ? std::string() : "To: " + m.tname + "\r\n\r\n";
  const std::size_t skip = std::string_view(m.text).starts_with(to_line) ? to_line.size() : 0;
  const std::int64_t before = static_cast<std::int64_t>(m.text.size() - skip);

  std::string to = ToBoard(cfg, set, h.toUserName, kNameMax);
  std::string from = ToBoard(cfg, set, h.fromUserName, kNameMax);
  std::string subject = ToBoard(cfg, set, h.subject, kSubjectMax);
  std::string text = ToBoard(cfg, set, std::string_view(m.text).substr(skip));
  // The library's conversion is trusted no further than the board's set.
  for (const std::string* field : {&to, &from, &subject, &text}) {
    if (!ValidIn(cfg.Charset, *field)) {
      NameKeptSet(rs, named, set, path, "gives text that is not valid ", cfg.Charset);
      return 0;
    }
  }
  h.toUserName = std::move(to);
  h.fromUserName = std::move(from);
  h.subject = std::move(subject);
  m.tname = h.toUserName;
  const std::int64_t grown = static_cast<std::int64_t>(text.size()) - before;
  m.text = skip > 0 ? "To: " + m.tname + "\r\n\r\n" + text : std::move(text);
  return grown;
}

}  // namespace rovane
