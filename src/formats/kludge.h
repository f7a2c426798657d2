// Kludge lines (text lines that begin with byte 1) that the gateway writes.
// Each ends in CR LF.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace rovane
