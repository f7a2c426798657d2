// The export pass: the WWIV queue into new FidoNet stored messages.
#pragma once

#include <string>
#include <vector>

#include "core/run_state.h"

namespace rovane {

// args[1] is the WWIV data directory.
void Export(RunState& rs, const std::vector<std::string>& args);

}  // namespace rovane
