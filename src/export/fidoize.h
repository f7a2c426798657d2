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
#include <string_view>

#include "core/run_state.h"
#include "formats/fido_msg_header.h"

namespace rovane {

// Converts the message whose header is in rs.header; `body` holds its body
// bytes, rs.header.length of them, or fewer when the queue ended inside
// it. Fills `out`, leaves the text in rs.MBuf and the sender's name in
// rs.tname, sets rs.Zone/FNet/FNode/Point when a netmail addressee carries
// a FidoNet address, prints the listing line and returns the text length.
// rs.sub_type 0 means the netmail entry.
//
// Nothing where the queue ends inside the leading lines ("Error in s%ld
// file") or inside the text ("Error in file"), said: the run ends (status
// 255).
std::optional<std::int32_t> Fidoize(RunState& rs, std::string_view body, FidoMsgHeader& out);

}  // namespace rovane
