// The free space section of rovane --check: whether the file systems a
// run writes to have room for the mail that waits. Said only when one has
// too little.
#pragma once

#include <string>

#include "tools/check_report.h"
#include "tools/config_walk.h"

namespace rovane::tools {

// `queue` is the queue the export pass takes, empty when there is none.
void PrintRoom(CheckReport& r, const std::string& datadir, const std::string& queue,
               const PassView& imp, const PassView& exp);

}  // namespace rovane::tools
