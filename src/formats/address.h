// FidoNet address texts: zone:net/node.point and its partial forms, and
// the "name OF address" form of a netmail name.
#pragma once

#include <string>

#include "driver/run_state.h"

namespace rovane {

// Parses `text` into rs.Zone, rs.FNet, rs.FNode and rs.Point, starting from
// the gateway's own zone, net and node and point 0. Each separator of the
// text (':', '/', '.') is overwritten with a NUL, as callers of old expect.
// The text ends at its first NUL.
void Faddress(RunState& rs, std::string& text);

// "name OF net/node", with ".point" when the point is not 0 and "zone:"
// in front when the zone is not the gateway's own.
std::string Fname(const RunState& rs, const std::string& name);

}  // namespace rovane
