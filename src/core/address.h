// The FidoNet address fields of the run state (Zone, FNet, FNode, Point)
// and the gateway's own address, with the parsers that fill them.
#pragma once

#include <string>

#include "core/run_state.h"
#include "formats/address.h"

namespace rovane {

// FidoZone:FidoNet/FidoNode, point 0.
FidoAddress OwnAddress(const RunState& rs);
// Zone:FNet/FNode.Point.
FidoAddress CurrentAddress(const RunState& rs);
void SetCurrentAddress(RunState& rs, const FidoAddress& a);

// Parses `text` into Zone, FNet, FNode and Point, from the own address.
void Faddress(RunState& rs, std::string& text);
// "name OF <Zone:FNet/FNode.Point>" in the form the own zone calls for.
std::string Fname(const RunState& rs, const std::string& name);

}  // namespace rovane
