// A stored message (*.MSG): its header field by field at their offsets,
// the attribute bits by their FTS-0001 names, the kludge lines, and the
// text with every control byte shown, or decoded into UTF-8.
#include "formats/bytes.h"
#include "formats/charset.h"
#include "formats/kludge.h"
#include "formats/fido_msg_header.h"
#include "import/fido_date.h"
#include "platform/format.h"
#include "tools/dump_parts.h"
#include "tools/show.h"

namespace rovane::tools {
namespace {

// The FTS-0001 attribute bits, lowest first.
constexpr const char* kAttributeNames[16] = {
    "Private", "Crash", "Recd", "Sent",                   // 0x0001 .. 0x0008
    "FileAttached", "InTransit", "Orphan", "KillSent",    // 0x0010 .. 0x0080
    "Local", "HoldForPickup", "unused", "FileRequest",    // 0x0100 .. 0x0800
    "ReturnReceiptRequest", "IsReturnReceipt", "AuditRequest", "FileUpdateReq",
};

std::string AttributeNames(std::uint16_t attr) {
  std::string s = Format("0x%04X", static_cast<unsigned>(attr));
  for (int bit = 0; bit < 16; ++bit) {
    if (attr & (1u << bit)) s += std::string(" ") + kAttributeNames[bit];
  }
  return s;
}

void Field(std::ostream& out, int offset, const char* name, const std::string& value) {
  out << Format("  %4d  %-13s %s\n", offset, name, value.c_str());
}

void Number(std::ostream& out, int offset, const char* name, std::uint16_t v) {
  Field(out, offset, name, std::to_string(v));
}

// The lines that begin with byte 1; LF bytes between lines are noise.
std::vector<std::string> KludgeLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && text[start] == '\n') ++start;
    std::size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line[0] == '\x01') out.push_back(Visible(line.substr(1)));
    start = end + 1;
  }
  return out;
}

// What makes a header no stored message's: a text field without the NUL
// that every writer puts into it, or a date in neither form a FidoNet
// program writes. Each is reported; false when there was any.
bool HeaderFits(std::ostream& out, std::string_view bytes, const FidoMsgHeader& h) {
  struct TextField {
    int offset, width;
    const char* name;
  };
  constexpr TextField kTexts[] = {
      {0, 36, "fromUserName"}, {36, 36, "toUserName"}, {72, 72, "subject"}, {144, 20, "DateTime"}};
  bool fits = true;
  for (const TextField& f : kTexts) {
    if (bytes.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width))
            .find('\0') == std::string_view::npos) {
      Damaged(out, f.offset, Format("%s has no NUL in its %d bytes", f.name, f.width));
      fits = false;
    }
  }
  if (fits && !IsFidoDateForm(h.DateTime)) {
    Damaged(out, 144, "DateTime \"" + Visible(h.DateTime) + "\" is no date");
    fits = false;
  }
  return fits;
}

// The set the first CHRS or CHARSET kludge names, as written; empty without.
std::string NamedCharset(const std::vector<std::string>& kludges) {
  for (const std::string& k : kludges) {
    if (std::string id = ChrsIdentifier(k); !id.empty()) return id;
  }
  return {};
}

std::string CharsetText(const std::string& named) {
  if (named.empty()) return "none named (no CHRS or CHARSET kludge)";
  std::string text = CanonicalCharset(named);
  if (text != named) text += " (written " + named + ")";
  return text + (CharsetKnown(named) ? ", known to the C library" : ", not known to the C library");
}

// How a text of the message is shown: its bytes, or decoded from `set`.
struct Shown {
  std::string set;  // empty: bytes as they are
  std::string operator()(std::string_view bytes) const {
    if (set.empty()) return Visible(bytes);
    std::string utf8;
    ConvertCharset(set, "UTF-8", bytes, utf8);
    return Visible(utf8, true);
  }
};

}  // namespace

bool DumpStoredMessage(std::ostream& out, std::string_view bytes, bool utf8) {
  out << Format("stored message, %zu bytes\n", bytes.size());
  if (bytes.size() < kFidoHeaderSize) {
    Damaged(out, static_cast<std::int64_t>(bytes.size()),
            Format("the file ends inside the %zu-byte header", kFidoHeaderSize));
    return false;
  }
  const FidoMsgHeader h = DecodeFidoMsgHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  const std::string_view text = bytes.substr(kFidoHeaderSize);
  const std::vector<std::string> kludges = KludgeLines(text);
  const std::string named = NamedCharset(kludges);
  // Decoded only from a set the library knows; FidoNet's old default
  // without a kludge.
  const std::string from = named.empty() ? "CP437" : named;
  const Shown shown{utf8 && CharsetKnown(from) ? from : std::string()};
  out << "  offset field\n";
  Field(out, 0, "fromUserName", shown(h.fromUserName));
  Field(out, 36, "toUserName", shown(h.toUserName));
  Field(out, 72, "subject", shown(h.subject));
  Field(out, 144, "DateTime", Visible(h.DateTime));
  Number(out, 164, "timesRead", h.timesRead);
  Number(out, 166, "destNode", h.destNode);
  Number(out, 168, "origNode", h.origNode);
  Number(out, 170, "cost", h.cost);
  Number(out, 172, "origNet", h.origNet);
  Number(out, 174, "destNet", h.destNet);
  Number(out, 176, "destZone", h.destZone);
  Number(out, 178, "origZone", h.origZone);
  Number(out, 180, "destPoint", h.destPoint);
  Number(out, 182, "origPoint", h.origPoint);
  Number(out, 184, "replyTo", h.replyTo);
  Field(out, 186, "Attribute", AttributeNames(h.Attribute));
  Number(out, 188, "nextReply", h.nextReply);
  const bool fits = HeaderFits(out, bytes, h);
  out << "  kludge lines:" << (kludges.empty() ? " none" : "") << "\n";
  for (const std::string& k : kludges) out << "    " << k << "\n";
  out << "  character set: " << CharsetText(named) << "\n";
  std::string decoded;
  if (utf8) {
    decoded = shown.set.empty() ? ", not decoded: the C library does not know " + from
                                : ", read as " + CanonicalCharset(from) + " and shown in UTF-8";
  }
  out << Format(
      "  text, %zu bytes from offset %zu%s (lines end in CR; ^M^J and ^J mark other "
      "line ends):\n",
      text.size(), kFidoHeaderSize, decoded.c_str());
  std::string utf8_text;
  if (!shown.set.empty()) ConvertCharset(shown.set, "UTF-8", text, utf8_text);
  for (const std::string& line :
       VisibleLines(shown.set.empty() ? text : std::string_view(utf8_text), LineEnd::Cr,
                    !shown.set.empty())) {
    out << "    " << line << "\n";
  }
  return fits;
}

bool DumpStoredMessage(std::ostream& out, std::string_view bytes) {
  return DumpStoredMessage(out, bytes, false);
}

}  // namespace rovane::tools
