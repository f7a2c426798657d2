// Kludge lines (text lines that begin with byte 1) that the gateway writes.
// Each ends in CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/address.h"

namespace rovane {

inline constexpr char kKludge = '\x01';

// ^ADUZODUZE: <local_node>: the gate mark put ahead of an imported text.
std::string ImportGateMark(std::int16_t local_node);
// ^ADUZODUZE: <local_node> <network> N<node> U<user>: on every export.
std::string ExportGateMark(std::int16_t local_node, const std::string& network,
                           std::int16_t from_node, std::int16_t from_user);
// ^ATOPT <point>
std::string ToptLine(std::int16_t point);
// ^AINTL <dest zone:net/node> <own zone:net/node>
std::string IntlLine(const FidoAddress& dest, const FidoAddress& own);

// ^ACHRS: <identifier> <level>: the character set the text is written in.
std::string ChrsLine(const std::string& identifier, int level);
// The identifier of a "CHRS: <identifier> <level>" or "CHARSET: ..." kludge
// (the text after byte 1), the level not looked at; empty when `kludge`
// is neither or names nothing.
std::string ChrsIdentifier(std::string_view kludge);

// ^AMSGID: <zone:net/node> <serial as eight lower-case hex digits>
std::string MsgIdLine(const FidoAddress& own, std::uint32_t serial);
// ^APID: rovane <kVersion>, the version that the start-up banner shows
std::string PidLine();

// The lines that end an echomail text, each with a bare CR so that the
// origin line is the text's last line and a scanner's SEEN-BY lines start
// right after it:
//   ---
//    * Origin: <text> (<zone:net/node>)
// The text is cut so that the origin line keeps to 79 characters.
std::string TearAndOriginLines(const std::string& text, const FidoAddress& own);

}  // namespace rovane
