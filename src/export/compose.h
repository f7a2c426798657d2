// The bytes of a new stored message, as the export pass writes it:
//
//   190-byte header
//   ^ATOPT <point> CR LF                      destination point not 0
//   ^AINTL <dest zone:net/node> <own> CR LF   destination in another zone
//   ^ADUZODUZE: <LocalNode> <NetString> N<node> U<user> CR LF
//   ^AMSGID: <own zone:net/node> <serial> CR LF   FTS: Y
//   ^APID: rovane <version> CR LF                 FTS: Y
//   body, by NETID_FLAG:  1  origin line, text, CR LF
//                         2  text, CR LF, origin line
//                         0  text, CR LF
//   one NUL
//
// The origin line, "[<NetString>: ]<name> [<phone>] - Node <n>" CR LF CR LF,
// names the WWIV node the message comes from. It is left out when
// NETID_FLAG is 0, for an addressee that begins with "UUCP", and for a
// node that is not in the node list.
//
// With FTS: Y echomail gets, in the origin line's place, a tear line and
// the origin line that FidoNet software looks for, with the gateway's own
// address: "---" CR " * Origin: <the same text> (<zone:net/node>)" CR,
// and for a node that is not in the node list "<NetString, or WWIV> - Node
// <n>" as the text. Netmail keeps the origin line above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"
#include "formats/address.h"
#include "formats/fido_msg_header.h"
#include "formats/net_header.h"

namespace rovane {

// Whether `to` names the UUCP gateway's mail ("UUCP" and on, in that
// case): the text that gateway passes on gets neither a "Name:" line nor an
// origin line.
bool IsUucpAddressee(std::string_view to);

// The origin line for a message from the WWIV node `from_system`
// addressed to `to`; empty when none is written.
std::string OriginLine(const RunState& rs, const Config& cfg, std::uint16_t from_system,
                       const std::string& to);

// The whole file for the converted message queued with the header
// `queued` (for the netmail entry, or an echo area's): `h` as it stands, the kludge lines for the addressee's
// address `to` (its zone and point), and `text`. `serial` is the MSGID's,
// used with FTS: Y only.
std::string ComposeStoredMessage(const RunState& rs, const Config& cfg, bool netmail,
                                 const NetHeader& queued, const FidoMsgHeader& h,
                                 const FidoAddress& to, std::string_view text,
                                 std::uint32_t serial);

}  // namespace rovane
