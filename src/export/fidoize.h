// Conversion of one queued WWIV network message into a FidoNet stored
// message header and text.
//
// The body, as the board queues it (types 3 and 7):
//   [addressee NUL]      email by name (type 7) only
//   subject NUL
//   sender line CR LF    "NAME #user ..."; the name is what stands before the last '#'
//   date line CR LF      ignored: the stored date comes from the header's stamp
//   text                 to the end of the body; byte 3 + 1 byte is a colour
//                        code, byte 1 + 2 bytes stands for a line feed; a
//                        line that starts with byte 4 and '0' is a WWIV
//                        control line (routing, PID), dropped whole
//
// A leading "RE: <title>" line is a reply: the title goes into the subject
// when it fits, and the lines up to the first empty one go. A WWIV 5 reply
// has a "BY: <name>" line right after it and no empty line: the name is
// then a post's addressee, and only those two lines go. A leading "BY:"
// line without a "RE:" line (WWIV 5 writes one so for a title that begins
// with a double quote) is taken the same way. "RE:" and "BY:" lines
// further down are text.
//
// With a board set (CHARSET:) 8-bit text bytes are kept, and the text, the
// subject and the names are left in the set exported mail is written in
// (export_charset.h); without one an 8-bit text byte is a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/run_state.h"
#include "formats/address.h"
#include "formats/fido_msg_header.h"
#include "formats/net_header.h"

namespace rovane {

// A queued message converted: what the export pass writes of it, made
// message by message.
struct ExportedMessage {
  FidoMsgHeader header;
  std::string text;
  std::string tname;  // the sender line's name, up to its last '#'
  // The netmail addressee's FidoNet address where one is named; else the
  // gateway's own, at point 0.
  FidoAddress to;
};

// Where the queue ended inside a message, which then cannot be converted.
enum class QueueCut {
  None,
  InLeadingLines,  // the addressee, subject, sender or date line
  InText,
};

struct Fidoized {
  ExportedMessage message;
  QueueCut cut = QueueCut::None;
};

// Converts the message whose network header is `header`; `body` holds its
// body bytes, header.length of them, or fewer when the queue ended inside
// it. `netmail`: it is queued for the netmail entry. Reads the gateway's
// address, the alias table, REALNAMES and the character sets from `cfg`.
Fidoized Fidoize(const Config& cfg, bool netmail, const NetHeader& header, std::string_view body);

// Fidoize as the export pass has it: the listing line printed. Nothing
// where the queue ends inside the leading lines ("Error in s%ld file") or
// inside the text ("Error in file"), said: the run ends (status 255).
std::optional<ExportedMessage> FidoizeListed(RunState& rs, const Config& cfg, bool netmail,
                                             const NetHeader& header, std::string_view body);

}  // namespace rovane
