// The reader of FIDO.NET: hands out one area entry at a time, applying the
// global keywords and the current pass's alias lines on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/config_keywords.h"  // Parse, for the reader's tests
#include "config/config_reading.h"
#include "core/area_entry.h"
#include "core/run_state.h"

namespace rovane {

// Loads `path` into r.config_file in text mode (CR bytes dropped, byte 26
// ends the file). The error when it cannot be opened or read.
Status OpenConfig(ConfigReading& r, const std::string& path);
void CloseConfig(ConfigReading& r);

// The start of a pass, once r.export_flag and rs.wwivpath are set: the
// values that each pass reads afresh are reset (LocalNode, the alias
// table, Banner; the reading's LineCount, MailDir, where it stopped, the
// keywords seen and the subs read past) and <wwivpath>/FIDO.NET, found in
// any case,
// is opened; when it cannot be, "Can't Find" ends the run (255), after
// the system's reason for any failure but a missing file.
void StartConfigPass(RunState& rs, ConfigReading& r);
// The same, but false, after saying so, where the file cannot be opened.
bool BeginConfigPass(RunState& rs, ConfigReading& r);

// The next area entry of this pass; none at the end of the file or after
// a line error, whose message it has printed (and then the run is marked
// failed and r.ConfigStopped is set). An alias line of this pass without
// "=" ends the run (Die, status 255): for a reading with nothing in work.
// Directories are kept whole and upper case, as read.
std::optional<AreaEntry> NextEnt(RunState& rs, ConfigReading& r);

// NextEnt for a pass with a batch in work: the alias line's end of the run
// comes back (printed), for the pass to mark its batch before it ends.
// On kEntry the entry is in `entry`.
enum class [[nodiscard]] EntryRead{kEntry, kNone, kEndsRun};
EntryRead NextEntry(RunState& rs, ConfigReading& r, AreaEntry& entry);

// In a pass's reading (StartConfigPass) the first entry is handed out only
// when NODE:, LOCAL:, FZONE:, FNET: and FNODE: were set above it: else
// each one missing is named and NextEnt returns -1, so the pass touches no
// file; at the end of a file without any entry they are named all the same.
// A bare OpenConfig reads lines without this check.

// What one line of FIDO.NET did.
enum class LineRead {
  Next,     // a keyword, a comment, an empty line, a line of the other pass
  Entry,    // an area entry of this pass is ready
  Error,    // a line error, printed
  Unready,  // the pass's first entry, a required keyword missing (named)
  End,      // no line is left
  EndsRun,  // a line that ends the run, printed: an alias line of this pass without "="
};

// Reads and applies the next line (NextEnt's step); `line` holds it as
// read. The end-of-file check of the required keywords is NextEnt's.
LineRead ReadConfigLine(RunState& rs, ConfigReading& r, std::string& line);

// Names each of NODE:, LOCAL:, FZONE:, FNET: and FNODE: that no line read
// so far set; false when any is missing (the run is then marked failed and
// r.ConfigStopped set). `at_entry` false: at the end of a file without any entry.
bool CheckRequired(RunState& rs, ConfigReading& r, bool at_entry = true);

// Says on standard error and in the log what is wrong with the refused
// line `line` (as read) and where, and how to see all of it:
// "<path> line 6: unknown keyword "SYSOPP" (run rovane --check <datadir>)".
void TellLineFault(RunState& rs, const ConfigReading& r, std::string_view line);
// Says, once per run, what a pass that stopped reading FIDO.NET leaves:
// "the <pass> pass stops at line 6 of FIDO.NET: <fate>".
void TellPassStopped(RunState& rs, const ConfigReading& r, const std::string& fate);

}  // namespace rovane
