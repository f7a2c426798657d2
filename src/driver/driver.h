// The program's run: banner, mode, statistics, passes, elapsed time.
#pragma once

#include <string>
#include <vector>

#include "core/run_state.h"
#include "driver/command_line.h"
#include "formats/version.h"

namespace rovane {

// The exit status of a run that found another run holding its data
// directory for the whole wait, and so did nothing.
inline constexpr int kStatusLocked = 3;

// Runs the gateway for the command line `args` (args[0] is the program's
// name) and returns the exit status: 0 clean, 1 the usage line or a run
// that went on after an error, 3 another run holds the data directory,
// 255 a fatal error. `opts` asks for a quiet run or a log file; the log
// is opened before the banner and closed after the total time, its last
// line the status. `wrong`: what the command line parser found wrong with
// the words (said before the usage line); empty, the run's words say.
int RunMain(RunState& rs, const std::vector<std::string>& args, const RunOptions& opts = {},
            const std::string& wrong = {});

// Reserves the run state's buffer (the data directory's path; the
// message in work is the pass's); std::bad_alloc when memory runs out,
// which the run says as "Can't allocate Memory".
void Alloc(RunState& rs);
// Releases it.
void Free(RunState& rs);

}  // namespace rovane
