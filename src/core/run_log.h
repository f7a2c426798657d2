// The run's log file (LOGFILE: in FIDO.NET, or --log FILE): every listing
// line and every error of a run, each with the time it was printed, the
// run's process id and its severity in front of it
// ("2026-12-22 10:30:00 [1234] [E] Error in FIDO.NET file Line 7"): E an
// error, W a warning, I anything else. Two runs that append to one log
// while one waits for the other's lock are told apart by the id; a run's
// last line is "rovane ended with status N", so a log without it is of a
// run that was stopped.
// The file is opened for appending once, when the run starts, and closed
// when it ends, so logrotate may move it between runs without a signal.
// Empty lines of the listing are not written.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace rovane {

// What a line is, and so which log levels keep it: a log at level n keeps
// the lines of level n and below.
enum LogLevel : int {
  kLogErrors = 1,   // warnings and errors (Warn, Die, the system's reasons)
  kLogSummary = 2,  // also the run's frame and totals: banner, mode, each area's count
  kLogEvery = 3,    // every line
};

// How grave a line is: its letter in the log.
enum class Severity : char { Info = 'I', Warning = 'W', Error = 'E' };

struct RunLog {
  int fd = -1;
  long pid = 0;
  int level = kLogEvery;
  std::string path;
  std::string line;  // the line in work, not yet ended
  int line_level = kLogEvery;
  Severity line_severity = Severity::Info;  // the gravest of the line's pieces
  std::string ready;  // ended lines, stamped, not yet written
};

// The log knows nothing of the run: the run state's functions of the
// same names (core/run_state.h) write through these and say a failure.
// A write or close that fails closes the log, which then takes nothing
// more; the error's step is "Error writing" or "Error closing".

// Opens `path` for appending; `level` is clamped to 1..3.
Status OpenRunLog(RunLog& log, const std::string& path, int level);
// Takes `text` of `level` into the log, if one is open: every ended line
// that the log's level keeps is stamped and, once enough have gathered or
// an error is among them, written.
Status LogText(RunLog& log, int level, std::string_view text, Severity severity = Severity::Info);
// Writes the ended lines gathered so far.
Status FlushRunLog(RunLog& log);
// Writes what is left (a line without its end too) and closes the file.
Status CloseRunLog(RunLog& log);

}  // namespace rovane
