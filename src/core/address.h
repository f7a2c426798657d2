// The gateway's own FidoNet address, and the address parsers and forms
// with the own address filled in.
#pragma once

#include <string>

#include "core/run_state.h"
#include "formats/address.h"

namespace rovane {

// FidoZone:FidoNet/FidoNode, point 0.
FidoAddress OwnAddress(const Config& cfg);

// Parses `text` from the own address.
FidoAddress Faddress(const Config& cfg, std::string& text);
// "name OF <a>" in the form the own zone calls for.
std::string Fname(const Config& cfg, const FidoAddress& a, const std::string& name);

}  // namespace rovane
