// The import pass: FidoNet stored messages into one new WWIV packet.
#pragma once

#include <string>
#include <vector>

#include "config/config_reading.h"
#include "core/run_state.h"

namespace rovane {

// args[1] is the WWIV data directory; `r` is the run's reading of FIDO.NET.
void Import(RunState& rs, ConfigReading& r, const std::vector<std::string>& args);

}  // namespace rovane
