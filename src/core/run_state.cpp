#include "core/run_state.h"

#include <cstdarg>
#include <cstring>

#include "platform/format.h"

namespace rovane {

namespace {

// `s` of log level `level` to the output: errors only, in a quiet run.
void ToOutput(RunState& rs, int level, const std::string& s) {
  if (!rs.quiet || level == kLogErrors) {
    rs.out->write(s.data(), static_cast<std::streamsize>(s.size()));
  }
}

// The same, and to the log.
void Print(RunState& rs, int level, const std::string& s, Severity severity = Severity::Info) {
  ToOutput(rs, level, s);
  LogText(rs, level, s, severity);
}

// "rovane: <what>: <the reason's text>" and a line end.
std::string ReasonLine(const std::string& what, int errnum) {
  return "rovane: " + what + ": " + ReasonText(errnum) + "\n";
}

// Writes `s` to the error stream after what the output holds so far.
void ToErrors(RunState& rs, const std::string& s) {
  rs.out->flush();
  *rs.err << s;
  rs.err->flush();
}

}  // namespace

void Say(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(rs, kLogEvery, s);
}

void SaySummary(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(rs, kLogSummary, s);
}

void Warn(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(rs, kLogErrors, s, Severity::Error);
}

void Caution(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  if (!rs.said_once.insert(s).second) return;
  Print(rs, kLogErrors, s, Severity::Warning);
}

void Tell(RunState& rs, Severity severity, const std::string& text) {
  const std::string s = "rovane: " + text + "\n";
  if (!rs.said_once.insert(s).second) return;
  ToErrors(rs, s);
  LogText(rs, kLogErrors, s, severity);
}

void Die(RunState& rs, int status, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(rs, kLogErrors, s, Severity::Error);
  Die(rs, status);
}

void Die(RunState& rs, int status) {
  rs.out->flush();
  throw Fatal{status};
}

void Reason(RunState& rs, const std::string& what, int errnum) {
  if (errnum == 0) return;
  const std::string s = ReasonLine(what, errnum);
  ToErrors(rs, s);
  LogText(rs, kLogErrors, s, Severity::Error);
}

void Reason(RunState& rs, const std::string& what, const Error& error) {
  Reason(rs, what, error.reason);
}

void Reason(RunState& rs, const Error& error) { Reason(rs, error.file, error.reason); }

namespace {

// Said as Warn and Reason say it, on the output and the error stream
// alone: the log is closed by then.
void LogFailed(RunState& rs, const Status& failed) {
  if (failed) return;
  const Error& e = failed.error();
  ToOutput(rs, kLogErrors, Format("%s log file %s\n", e.step.c_str(), rs.log.path.c_str()));
  if (e.reason != 0) ToErrors(rs, ReasonLine(rs.log.path, e.reason));
  rs.failed = true;
}

}  // namespace

Status OpenRunLog(RunState& rs, const std::string& path, int level) {
  return OpenRunLog(rs.log, path, level);
}

void LogText(RunState& rs, int level, std::string_view text, Severity severity) {
  LogFailed(rs, LogText(rs.log, level, text, severity));
}

void FlushRunLog(RunState& rs) { LogFailed(rs, FlushRunLog(rs.log)); }

void CloseRunLog(RunState& rs) { LogFailed(rs, CloseRunLog(rs.log)); }

}  // namespace rovane
