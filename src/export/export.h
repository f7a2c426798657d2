// The export pass: the WWIV queue into new FidoNet stored messages.
#pragma once

#include <string>
#include <vector>

#include "config/config_reading.h"
#include "core/run_state.h"

namespace rovane {

// args[1] is the WWIV data directory; `reading` is the run's reading of FIDO.NET.
void Export(RunState& rs, ConfigReading& reading, const std::vector<std::string>& args);

}  // namespace rovane
