// The import pass: FidoNet stored messages into one new WWIV packet.
#pragma once

#include <string>
#include <vector>

#include "core/run_state.h"

namespace rovane {

// args[1] is the WWIV data directory.
void Import(RunState& rs, const std::vector<std::string>& args);

}  // namespace rovane
