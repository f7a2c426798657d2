// The reader of FIDO.NET: hands out one area entry at a time, applying the
// global keywords and the current pass's alias lines on the way.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_state.h"

namespace rovane {

// Loads `path` into rs.Net in text mode (CR bytes dropped, byte 26 ends
// the file). False when it cannot be opened or read.
bool OpenConfig(RunState& rs, const std::string& path);
void CloseConfig(RunState& rs);

// The start of a pass, once export_flag and wwivpath are set: the values
// that each pass reads afresh are reset (LocalNode, the alias table,
// LineCount, MailDir, Banner) and <wwivpath>/FIDO.NET, found in any case,
// is opened; when it cannot be, "Can't Find" ends the run (255).
void StartConfigPass(RunState& rs);

// 0 when the next area entry of this pass is ready in area, Path,
// sub_type, bd_flag (and host_system for a SUB: entry); -1 at the end of
// the file or after a line error, whose message it has printed (and then
// rs.failed and rs.ConfigStopped are set). An alias line of this pass without "=" is fatal
// (status 255). Directories are kept whole and upper case, as read.
std::int16_t NextEnt(RunState& rs);

// Called by a pass on the first entry NextEnt hands it: each of NODE:,
// LOCAL:, FZONE:, FNET: and FNODE: that no line above it set is named;
// false (the pass then touches no file) when any is missing.
// At the end of a file without any area entry (`at_entry` false) the
// keywords are named all the same.
bool CheckRequired(RunState& rs, bool at_entry = true);

// From `pos` in the upper-cased `line`: the position of the next field,
// or -1 after printing the line error.
std::int32_t Parse(RunState& rs, std::int32_t pos, const std::string& line);

}  // namespace rovane
