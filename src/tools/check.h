// rovane --check DATAPATH: what a run would find in the data directory and
// the areas, read with the passes' own readers; nothing is written and no
// lock is taken, so it can run beside a live run.
#pragma once

#include <string>

#include "core/run_state.h"

namespace rovane::tools {

// Prints the listing to the run's output (the system's reasons to its
// error stream) and returns 1 when something would make a run fail or
// lose mail, else 0.
int RunCheck(RunState& rs, const std::string& datapath);

}  // namespace rovane::tools
