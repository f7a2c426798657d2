// The log file of rovane --check: which file a run would append to, at
// which level, and whether the run could open it.
#pragma once

#include <string>

#include "config/log_settings.h"
#include "tools/check_report.h"

namespace rovane::tools {

// From FIDO.NET's LOGFILE: and LOGLEVEL: as a run takes them, `s` (--log on
// a run's command line would win over them).
void PrintLog(CheckReport& r, const LogSettings& s);

}  // namespace rovane::tools
