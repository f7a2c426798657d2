// The FIDO.NET sections of rovane --check: every line the reader took or
// refused, the required keywords, the area entries with what their
// directories hold, and each pass's alias table.
#pragma once

#include "tools/check_report.h"
#include "tools/config_walk.h"

namespace rovane::tools {

// `imp` and `exp` are the walks of the import and the export pass.
void PrintConfigLines(CheckReport& r, const PassView& imp, const PassView& exp);
void PrintAreas(CheckReport& r, const PassView& imp, const PassView& exp);
void PrintAliases(CheckReport& r, const PassView& imp, const PassView& exp);
// The character sets the passes use, as the last lines of FIDO.NET leave
// them in `cfg`.
void PrintCharsets(CheckReport& r, const Config& cfg);

}  // namespace rovane::tools
