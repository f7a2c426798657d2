// The process's working directory, which every relative path is read
// from (--check shows it beside the data directory).
#pragma once

#include <string>

namespace rovane {

// The working directory's path; empty when it cannot be told.
std::string WorkingDirectory();

}  // namespace rovane
