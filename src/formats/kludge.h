// Kludge lines (text lines that begin with byte 1) that the gateway writes.
// Each ends in CR LF.
#pragma once

#include <cstdint>
#include <string>

#include "driver/run_state.h"

namespace rovane {

inline constexpr char kKludge = '\x01';

// ^ADUZODUZE: <LocalNode>: the gate mark put ahead of an imported text.
std::string ImportGateMark(std::int16_t local_node);
// ^ADUZODUZE: <LocalNode> <NetString> N<node> U<user>: on every export.
std::string ExportGateMark(const RunState& rs, std::int16_t from_node, std::int16_t from_user);
// ^ATOPT <point>
std::string ToptLine(std::int16_t point);
// ^AINTL <zone>:<net>/<node> <FidoZone>:<FidoNet>/<FidoNode>
std::string IntlLine(const RunState& rs, std::int16_t zone, std::int16_t net, std::int16_t node);

}  // namespace rovane
