// The run's listing: where every line the run prints goes (its output, the
// error stream for the system's reasons, its log), whether a quiet run
// drops the listing's own lines, what has been said once already, and
// whether a non-fatal error happened (the run then ends with status 1).
// One Listing per run, owned by its run state; a tool that only prints
// takes the Listing alone. Each function here has a form that takes the run state
// (core/run_state.h), for the passes. The heading and footer of an area's
// lines are in core/area_heading.h; the run's one way to end early (Die)
// is the run state's.
#pragma once

#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "core/run_log.h"
#include "platform/result.h"

namespace rovane {

struct Listing {
  // Where the listing and every message go.
  std::ostream* out = &std::cout;
  // Where the system's reason for a failure goes, beside its message on
  // `out`, so the listing keeps its form.
  std::ostream* err = &std::cerr;
  // --quiet: `out` gets only warnings and errors (Warn, Die); a clean run
  // prints nothing.
  bool quiet = false;
  // The log file, when the run has one (LOGFILE:, --log).
  RunLog log;
  // A non-fatal error happened: the run ends with status 1.
  bool failed = false;
  // What Caution and Tell have said in this run: each is said once, though
  // both passes read FIDO.NET.
  std::set<std::string> said_once;
};

inline void MarkFailed(Listing& l) { l.failed = true; }

// Prints `text` of log level `level` to the output (a quiet run keeps the
// errors alone) and to the log.
void Print(Listing& l, int level, const std::string& text, Severity severity = Severity::Info);
// Prints a printf-style text to the run's output (not in a quiet run) and
// its log.
void Say(Listing& l, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The same for a line of the run's frame or totals (banner, start time,
// mode, a pass's and an area's heading, an area's count, the total time):
// a log at level 2 keeps these beside the errors.
void SaySummary(Listing& l, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Prints an error that the run goes on after. It reads like any other
// listing line; a quiet run keeps these and drops the rest.
void Warn(Listing& l, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The same for a warning (W in the log), said once per run: a text said
// before in this run is not said again.
void Caution(Listing& l, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Caution of a text formatted already.
void CautionText(Listing& l, const std::string& text);
// Writes "rovane: <text>" and a line end to the run's error stream and its
// log, once per run like Caution: what went wrong, where, and what to do,
// beside the listing's own line. Standard output is flushed first, so that
// a mail of both reads in the order things happened.
void Tell(Listing& l, Severity severity, const std::string& text);
// Writes "rovane: <what>: <strerror(errnum)>" to the run's error stream
// and its log; nothing when errnum is 0 (a damaged file has no system
// reason: its caller says what is wrong). The last form names the error's
// own file; the others are for a message that names another (the queue
// under its work name for a failure on one of its descriptors).
void Reason(Listing& l, const std::string& what, int errnum);
void Reason(Listing& l, const std::string& what, const Error& error);
void Reason(Listing& l, const Error& error);

// The run's log (core/run_log.h) as the run writes it. A log that cannot
// be written is said once on standard output, never in the log itself, and
// then left alone; the run ends with 1.
// Opens `path` for appending, before anything is printed; a failure the
// caller says once the banner is out (the run goes on without a log).
Status OpenRunLog(Listing& l, const std::string& path, int level);
void LogText(Listing& l, int level, std::string_view text, Severity severity = Severity::Info);
// Writes the ended lines gathered so far, before the run waits (for the
// lock), so that the log holds them in the order they happened.
void FlushRunLog(Listing& l);
// Writes what is left and closes the file.
void CloseRunLog(Listing& l);

}  // namespace rovane
