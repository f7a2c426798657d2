#include "core/listing.h"

#include <cstdarg>
#include <string>

#include "platform/format.h"

namespace rovane {

namespace {

// `s` of log level `level` to the output: errors only, in a quiet run.
void ToOutput(Listing& l, int level, const std::string& s) {
  if (!l.quiet || level == kLogErrors) {
    l.out->write(s.data(), static_cast<std::streamsize>(s.size()));
  }
}

// "rovane: <what>: <the reason's text>" and a line end.
std::string ReasonLine(const std::string& what, int errnum) {
  return "rovane: " + what + ": " + ReasonText(errnum) + "\n";
}

// Writes `s` to the error stream after what the output holds so far.
void ToErrors(Listing& l, const std::string& s) {
  l.out->flush();
  *l.err << s;
  l.err->flush();
}

// Said as Warn and Reason say it, on the output and the error stream
// alone: the log is closed by then.
void LogFailed(Listing& l, const Status& failed) {
  if (failed) return;
  const Error& e = failed.error();
  ToOutput(l, kLogErrors, Format("%s log file %s\n", e.step.c_str(), l.log.path.c_str()));
  if (e.reason != 0) ToErrors(l, ReasonLine(l.log.path, e.reason));
  MarkFailed(l);
}

}  // namespace

void Print(Listing& l, int level, const std::string& text, Severity severity) {
  ToOutput(l, level, text);
  LogText(l, level, text, severity);
}

void Say(Listing& l, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(l, kLogEvery, s);
}

void SaySummary(Listing& l, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(l, kLogSummary, s);
}

void Warn(Listing& l, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(l, kLogErrors, s, Severity::Error);
}

void Caution(Listing& l, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  CautionText(l, s);
}

void CautionText(Listing& l, const std::string& text) {
  if (!l.said_once.insert(text).second) return;
  Print(l, kLogErrors, text, Severity::Warning);
}

void Tell(Listing& l, Severity severity, const std::string& text) {
  const std::string s = "rovane: " + text + "\n";
  if (!l.said_once.insert(s).second) return;
  ToErrors(l, s);
  LogText(l, kLogErrors, s, severity);
}

void Reason(Listing& l, const std::string& what, int errnum) {
  if (errnum == 0) return;
  const std::string s = ReasonLine(what, errnum);
  ToErrors(l, s);
  LogText(l, kLogErrors, s, Severity::Error);
}

void Reason(Listing& l, const std::string& what, const Error& error) {
  Reason(l, what, error.reason);
}

void Reason(Listing& l, const Error& error) { Reason(l, error.file, error.reason); }

Status OpenRunLog(Listing& l, const std::string& path, int level) {
  return OpenRunLog(l.log, path, level);
}

void LogText(Listing& l, int level, std::string_view text, Severity severity) {
  LogFailed(l, LogText(l.log, level, text, severity));
}

void FlushRunLog(Listing& l) { LogFailed(l, FlushRunLog(l.log)); }

void CloseRunLog(Listing& l) { LogFailed(l, CloseRunLog(l.log)); }

}  // namespace rovane
