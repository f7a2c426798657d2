// rovane --check DATAPATH: what a run would find in the data directory and
// the areas, read with the passes' own readers; nothing is written and no
// lock is taken, so it can run beside a live run.
#pragma once

#include <ostream>
#include <string>

namespace rovane::tools {

// Prints the listing to `out` (the system's reasons to `err`) and returns
// 1 when something would make a run fail or lose mail, else 0.
int RunCheck(std::ostream& out, std::ostream& err, const std::string& datapath);

}  // namespace rovane::tools
