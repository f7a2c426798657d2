// One area's trouble is that area's: a directory the gateway may not read
// or write (its permissions, a read-only file system, or not there at
// all), or a stored message in it that it may not read or mark, stops
// that area alone. The pass names it with the reason, passes over the
// rest of the area and goes on with the next; the run ends with status 1.
// A full disk or an I/O error is the machine's trouble and stays fatal.
#pragma once

#include <string>

#include "core/area_entry.h"
#include "core/pass_step.h"
#include "core/run_state.h"

namespace rovane {

// Whether a failure with `errnum` is the area's own: the system refuses
// (no permission, or a read-only file system).
bool IsAreaTrouble(int errnum);
inline bool IsAreaTrouble(const Error& error) { return error.IsRefused(); }

// Prints "<what>: <reason>; area <area> passed over" as a warning, says on
// standard error (once per area and reason) what to do and marks the run
// failed; Step::kPassedOver, for the pass to hand back to the area's loop.
// `e` is the area entry in work.
Step PassOverArea(RunState& rs, const AreaEntry& e, const std::string& what, int errnum);
// The same for `area`, whose directory is `dir` as found.
Step PassOverArea(RunState& rs, const std::string& what, int errnum, const std::string& area,
                  const std::string& dir);
// The same for `area` in `dir`, one read before the area in work, without
// the step.
void NamePassedOverArea(RunState& rs, const std::string& what, int errnum, const std::string& area,
                        const std::string& dir);

}  // namespace rovane
