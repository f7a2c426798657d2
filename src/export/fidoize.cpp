#include "export/fidoize.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "config/alias.h"
#include "config/config_values.h"
#include "core/address.h"
#include "export/compose.h"
#include "export/export_charset.h"
#include "formats/date.h"
#include "platform/ascii.h"

namespace rovane {
namespace {

constexpr std::size_t kNameMax = 35;     // from- and to-name fields hold 35 and a NUL
constexpr std::size_t kSubjectMax = 70;  // room is left in the 72-byte field
constexpr std::size_t kSenderMax = 79;   // tname holds 79 and a NUL
constexpr std::size_t kToLineMin = 5;    // "To: " and at least one character
constexpr std::size_t kToLineMax = 31;

// Walks the body. Every byte taken counts towards the stated length, also
// the ones that are dropped, so `pos` may run past the bytes at hand when a
// code's companion bytes are missing.
struct BodyCursor {
  std::string_view body;
  std::uint32_t length;
  std::size_t pos = 0;
  bool QueueEnded() const { return body.size() < length; }
};

// The bytes up to `stop`, which is taken too. When the queue ended before
// it, none: the message cannot be converted. A whole body whose lines run
// past its end gives what is there.
std::optional<std::string> TakeUntil(BodyCursor& c, char stop) {
  std::size_t at = c.pos < c.body.size() ? c.body.find(stop, c.pos) : std::string_view::npos;
  if (at == std::string_view::npos) {
    if (c.QueueEnded()) return std::nullopt;
    std::string rest = c.pos < c.body.size() ? std::string(c.body.substr(c.pos)) : std::string();
    c.pos = c.body.size();
    return rest;
  }
  std::string text(c.body.substr(c.pos, at - c.pos));
  c.pos = at + 1;
  return text;
}

std::string Cut(std::string s, std::size_t max) {
  if (s.size() > max) s.resize(max);
  return s;
}

// The sender's name: the line as far as tname holds it, up to its last '#'.
std::string SenderName(std::string line) {
  line = Cut(std::move(line), kSenderMax);
  line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
  std::size_t hash = line.rfind('#');
  if (hash != std::string::npos) line.resize(hash);
  return line;
}

// "NAME OF zone:net/node.point": only the last 'O' of the name is tried. On
// a hit the name ends before " OF " and the address goes into the header,
// when it names a node: "JOE OF ABC" is left at 0/0, not sent to the own
// net's host, and so goes back to its sender.
void SplitAddress(const Config& cfg, std::string& name, ExportedMessage& m) {
  std::size_t o = name.rfind('O');
  if (o == std::string::npos || o < 1 || name.compare(o - 1, 4, " OF ") != 0) return;
  std::string address = name.substr(o + 3);
  name.resize(o - 1);
  if (!NamesNode(address)) return;
  m.to = Faddress(cfg, address);
  m.header.destNode = static_cast<std::uint16_t>(m.to.node);
  m.header.destNet = static_cast<std::uint16_t>(m.to.net);
}

// Bytes copied as they are: printable ASCII. A CR is copied too, but on
// its own, since a line starts after it.
bool Plain(unsigned char b) { return b >= 32 && b <= 127; }

// Where the run of plain bytes from `from` ends (at most `end`). Texts are
// mostly plain, so eight bytes are tested at once: a word holds only plain
// bytes when none has its high bit set and none is below 32.
std::size_t PlainRunEnd(std::string_view text, std::size_t from, std::size_t end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  std::size_t at = from;
  for (; at + 8 <= end; at += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + at, sizeof w);
    if (((w | ((w - kOnes * 32) & ~w)) & kHigh) != 0) break;
  }
  while (at < end && Plain(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// A WWIV control line (byte 4, then '0': routing, PID, FidoAddr) that a
// reader never shows, at the cursor at the start of a line.
bool AtControlLine(const BodyCursor& c, std::size_t at_hand) {
  return c.pos + 1 < at_hand && c.body[c.pos] == '\x04' && c.body[c.pos + 1] == '0';
}

// Reads past the control line and its line end (CR LF, CR or LF).
void SkipControlLine(BodyCursor& c, std::size_t at_hand) {
  std::size_t end = c.pos;
  while (end < at_hand && c.body[end] != '\r' && c.body[end] != '\n') ++end;
  if (end < at_hand) end += c.body[end] == '\r' && end + 1 < at_hand && c.body[end + 1] == '\n' ? 2 : 1;
  c.pos = end;
}

// Appends the text bytes, converted, to `out` until the stated length is
// consumed. Control lines are dropped whole on the way. False when the
// queue ended inside the text.
bool CopyText(const Config& cfg, BodyCursor& c, std::string& out) {
  const std::size_t at_hand = std::min<std::size_t>(c.length, c.body.size());
  if (at_hand > c.pos) out.reserve(out.size() + (at_hand - c.pos));
  bool line_start = true;
  while (c.pos < c.length) {
    if (c.pos >= c.body.size()) return false;
    if (line_start && AtControlLine(c, at_hand)) {
      SkipControlLine(c, at_hand);
      continue;
    }
    line_start = false;
    const std::size_t run = PlainRunEnd(c.body, c.pos, at_hand);
    if (run > c.pos) {
      out.append(c.body.data() + c.pos, run - c.pos);
      c.pos = run;
      continue;
    }
    const auto b = static_cast<unsigned char>(c.body[c.pos]);
    if (b == '\r' || b == '\n') {
      // A LF is dropped, as every other control byte; the LF of a CR LF
      // goes with its CR.
      if (b == '\r') out += '\r';
      const bool crlf = b == '\r' && c.pos + 1 < at_hand && c.body[c.pos + 1] == '\n';
      c.pos += crlf ? 2 : 1;
      line_start = true;
    } else if (b == 3) {
      c.pos += 2;  // colour code and its value
    } else if (b == 1) {
      out += '\n';
      c.pos += 3;
    } else {
      // An 8-bit byte is a character of the board's set when it has one,
      // else a blank, as 7-bit networks expect.
      if (b >= 128) out += cfg.Charset.empty() ? ' ' : static_cast<char>(b);
      ++c.pos;  // every other control byte is dropped
    }
  }
  return true;
}

// End of the text line that starts at `from` (its CR, or the text's end).
std::size_t LineEnd(const std::string& text, std::size_t from) {
  std::size_t cr = text.find('\r', from);
  return cr == std::string::npos ? text.size() : cr;
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
  return LowerAscii(text).find(LowerAscii(part)) != std::string::npos;
}

// A name line's name ("To: Sam", "BY: Ann"), when the line is from 5 to 31
// characters long.
bool LineName(const std::string& text, std::size_t start, std::size_t end, std::string& name) {
  const std::size_t len = end - start;
  if (len < kToLineMin || len > kToLineMax) return false;
  name = text.substr(start + 4, len - 4);
  return true;
}

// A WWIV 5 reply: "RE: <title>" and "BY: <name>" directly before the text.
// The name is the post's addressee; the title goes into the subject only
// when the subject does not hold it already. Only the two lines go.
void TakeReplyAndByLines(std::string& text, std::size_t start, std::size_t re_end,
                         std::string& subject, std::string* to) {
  const std::size_t by = re_end + 1;
  const std::size_t by_end = LineEnd(text, by);
  std::size_t t = start + 3;
  while (t < re_end && text[t] == ' ') ++t;
  const std::string title = text.substr(t, re_end - t);
  if (!ContainsNoCase(subject, title) && subject.size() + (re_end - start) + 3 <= kSubjectMax) {
    subject += " (" + text.substr(start, re_end - start) + ")";
  }
  if (to) LineName(text, by, by_end, *to);
  text.erase(start, (by_end < text.size() ? by_end + 1 : by_end) - start);
}

// A leading "BY: <name>" line without a "RE:" line: WWIV 5 writes it so
// when the title begins with a double quote. As in a reply, the name is a
// post's addressee and the line goes.
void TakeLoneByLine(std::string& text, std::size_t start, std::string* to) {
  const std::size_t end = LineEnd(text, start);
  if (to) LineName(text, start, end, *to);
  text.erase(start, (end < text.size() ? end + 1 : end) - start);
}

// A leading "RE:" line goes into the subject when it fits, and is removed
// with everything up to the first empty line after it; followed by a "BY:"
// line it is a WWIV 5 reply. `to` is the addressee of a post, else null.
void TakeReplyLine(std::string& text, std::size_t start, std::string& subject, std::string* to) {
  if (text.compare(start, 3, "BY:") == 0) return TakeLoneByLine(text, start, to);
  if (text.compare(start, 3, "RE:") != 0) return;
  const std::size_t end = LineEnd(text, start);
  if (end < text.size() && text.compare(end + 1, 3, "BY:") == 0) {
    return TakeReplyAndByLines(text, start, end, subject, to);
  }
  const std::size_t len = end - start;
  if (subject.size() + len + 3 <= kSubjectMax) {
    subject += " (" + text.substr(start, len) + ")";
  }
  std::size_t cut = text.size();
  if (end < text.size()) {
    std::size_t blank = text.find("\r\r", end);
    cut = blank == std::string::npos ? end + 1 : blank + 2;
  }
  text.erase(start, cut - start);
}

// A leading "To:" line names the addressee; it is removed in any case.
// Returns whether there was one.
bool TakeToLine(std::string& text, std::size_t start, std::string& to) {
  if (text.compare(start, 3, "To:") != 0) return false;
  const std::size_t end = LineEnd(text, start);
  LineName(text, start, end, to);
  text.erase(start, (end < text.size() ? end + 1 : end) - start);
  return true;
}

void ResetHeader(const Config& cfg, FidoMsgHeader& out) {
  out.timesRead = 0;
  out.destNode = 0;
  out.origNode = static_cast<std::uint16_t>(cfg.FidoNode);
  out.cost = 0;
  out.origNet = static_cast<std::uint16_t>(cfg.FidoNet);
  out.destNet = 0;
  out.replyTo = 0;
  out.Attribute = 0;
  out.nextReply = 0;
}

// The zone and point words: echomail from and to the gateway's own zone;
// netmail to the addressee's zone and point, from the gateway's own.
void AddressWords(const Config& cfg, bool netmail, ExportedMessage& m) {
  const FidoAddress own = OwnAddress(cfg);
  FidoMsgHeader& out = m.header;
  out.origZone = static_cast<std::uint16_t>(own.zone);
  out.origPoint = static_cast<std::uint16_t>(own.point);
  out.destZone = static_cast<std::uint16_t>(netmail ? m.to.zone : own.zone);
  out.destPoint = static_cast<std::uint16_t>(netmail ? m.to.point : 0);
}

// The addressee (netmail), the subject and the sender line's name, which
// stand before the text, and the date line after them; false when the
// queue ended inside them.
struct LeadingLines {
  std::string to, subject, sender;
};
bool TakeLeadingLines(BodyCursor& c, bool netmail, LeadingLines& l) {
  std::optional<std::string> to = netmail ? TakeUntil(c, '\0') : std::string("All");
  if (!to) return false;
  l.to = netmail ? UpperAscii(*to) : *to;
  std::optional<std::string> subject = TakeUntil(c, '\0');
  if (!subject) return false;
  l.subject = Cut(std::move(*subject), kSubjectMax);
  std::optional<std::string> sender = TakeUntil(c, '\r');
  if (!sender) return false;
  l.sender = SenderName(std::move(*sender));
  ++c.pos;                                // the LF, not looked at
  if (!TakeUntil(c, '\r')) return false;  // the date line
  ++c.pos;
  return true;
}

// The name the message goes out under: an alias wins; else, with
// REALNAMES: Y, the sender line's name, which then needs no "Name:" line;
// else "N<node> U<user>". Whether the text needs a "Name:" line.
bool FromName(const Config& cfg, const NetHeader& header, const std::string& sender,
              FidoMsgHeader& out) {
  const std::string from = Format("N%d U%d", static_cast<std::int16_t>(header.from_system),
                                  static_cast<std::int16_t>(header.from_user));
  const std::string* alias = FindAlias(cfg, from);
  const std::string real(TrimTrailingBlanks(sender));
  const bool named = !alias && cfg.REALNAMES_FLAG && !real.empty();
  out.fromUserName = alias ? Cut(*alias, kNameMax) : named ? Cut(real, kNameMax) : from;
  return !alias && !named;
}

// The addressee's lines of the text ("RE:", "BY:", "To:") into the header,
// and the header's address fields.
void TakeAddressee(const Config& cfg, bool netmail, std::size_t start, LeadingLines& l,
                   ExportedMessage& m) {
  ResetHeader(cfg, m.header);
  if (netmail) {
    m.header.Attribute = kAttrPrivate | kAttrKillSent;
    SplitAddress(cfg, l.to, m);
  }
  l.to = Cut(std::move(l.to), kNameMax);
  TakeReplyLine(m.text, start, l.subject, netmail ? nullptr : &l.to);
  if (!netmail) {
    TakeToLine(m.text, start, l.to);
  } else if (l.to.compare(0, 7, "FIDONET") == 0 && TakeToLine(m.text, start, l.to)) {
    SplitAddress(cfg, l.to, m);
  }
  m.header.toUserName = l.to;
  m.header.subject = l.subject;
  AddressWords(cfg, netmail, m);
}

void PrintLine(RunState& rs, const FidoMsgHeader& h, std::int32_t len, bool netmail) {
  Say(rs, "%s %5ld %-13.13s %s", h.DateTime.c_str(), static_cast<long>(len),
      h.fromUserName.c_str(), h.toUserName.c_str());
  if (!netmail) {
    Say(rs, "\n");
    return;
  }
  Say(rs, " of %ld/%ld\n", static_cast<long>(static_cast<std::int16_t>(h.destNet)),
      static_cast<long>(static_cast<std::int16_t>(h.destNode)));
}

}  // namespace

Fidoized Fidoize(const Config& cfg, bool netmail, const NetHeader& header, std::string_view body) {
  Fidoized r;
  ExportedMessage& m = r.message;
  m.to = OwnAddress(cfg);
  BodyCursor c{body, header.length};
  LeadingLines l;
  if (!TakeLeadingLines(c, netmail, l)) {
    r.cut = QueueCut::InLeadingLines;
    return r;
  }
  m.tname = l.sender;
  const bool name_line = FromName(cfg, header, l.sender, m.header);
  m.header.DateTime = Fdate(header.date);
  if (!IsUucpAddressee(l.to) && name_line) {
    m.text.append("Name: ").append(m.tname).append("\r\n\r\n");  // keeps its room
  }
  const std::size_t start = m.text.size();
  if (!CopyText(cfg, c, m.text)) {
    r.cut = QueueCut::InText;
    return r;
  }
  TakeAddressee(cfg, netmail, start, l, m);
  ConvertExported(cfg, m.header, m.text, kNameMax, kSubjectMax);
  return r;
}

std::optional<ExportedMessage> FidoizeListed(RunState& rs, const Config& cfg, bool netmail,
                                             const NetHeader& header, std::string_view body) {
  Fidoized r = Fidoize(cfg, netmail, header, body);
  switch (r.cut) {
    case QueueCut::InLeadingLines:
      Warn(rs, "Error in s%ld file\n", static_cast<long>(cfg.MyNode));
      return std::nullopt;
    case QueueCut::InText: Warn(rs, "Error in file\n"); return std::nullopt;
    case QueueCut::None: break;
  }
  PrintLine(rs, r.message.header, static_cast<std::int32_t>(r.message.text.size()), netmail);
  return std::move(r.message);
}

}  // namespace rovane
