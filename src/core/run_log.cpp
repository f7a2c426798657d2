#include "core/run_log.h"

#include "platform/clock.h"
#include "platform/format.h"
#include "platform/process_id.h"
#include "platform/raw_io.h"

namespace rovane {
namespace {

// Lines gather up to about this size before they are written in one go.
constexpr std::size_t kLogBatch = 4096;

std::string Stamp(std::uint32_t now, long pid, Severity severity) {
  const LocalTime t = ToLocalTime(now);
  return Format("%04d-%02d-%02d %02d:%02d:%02d [%ld] [%c] ", t.year, t.month, t.day, t.hour,
                t.minute, t.second, pid, static_cast<char>(severity));
}

int Gravity(Severity s) {
  switch (s) {
    case Severity::Error: return 2;
    case Severity::Warning: return 1;
    case Severity::Info: break;
  }
  return 0;
}

// A log that cannot be written is closed and then left alone.
Error Failed(RunLog& log, const char* what, int reason) {
  // The log failed already and is said by the caller; nothing is written
  // to it again.
  if (log.fd >= 0) (void)CloseFd(log.fd);
  log.fd = -1;
  log.ready.clear();
  log.line.clear();
  return ErrorOf(log.path, reason, what);
}

Status WriteReady(RunLog& log) {
  if (log.ready.empty()) return {};
  if (Status wrote = WriteAll(log.fd, log.ready.data(), log.ready.size()); !wrote) {
    return Failed(log, "Error writing", wrote.error().reason);
  }
  log.ready.clear();
  return {};
}

void EndLine(RunLog& log) {
  if (log.line_level <= log.level && !log.line.empty()) {
    log.ready += Stamp(Now(), log.pid, log.line_severity);
    log.ready += log.line;
    log.ready += '\n';
  }
  log.line.clear();
  log.line_level = kLogEvery;
  log.line_severity = Severity::Info;
}

}  // namespace

Status OpenRunLog(RunLog& log, const std::string& path, int level) {
  log.path = path;
  log.pid = ProcessId();
  log.level = level < kLogErrors ? kLogErrors : level > kLogEvery ? kLogEvery : level;
  Expected<int> fd = OpenToAppend(path);
  log.fd = fd ? *fd : -1;
  if (!fd) return fd.error();
  return {};
}

Status LogText(RunLog& log, int level, std::string_view text, Severity severity) {
  if (log.fd < 0) return {};
  bool urgent = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    log.line += text.substr(0, end);
    if (level < log.line_level) log.line_level = level;
    if (Gravity(severity) > Gravity(log.line_severity)) log.line_severity = severity;
    if (end == std::string_view::npos) break;
    urgent = urgent || log.line_level == kLogErrors;
    EndLine(log);
    text.remove_prefix(end + 1);
  }
  // An error reaches the file at once: the run may end before the next line.
  if (urgent || log.ready.size() >= kLogBatch) return WriteReady(log);
  return {};
}

Status FlushRunLog(RunLog& log) {
  if (log.fd >= 0) return WriteReady(log);
  return {};
}

Status CloseRunLog(RunLog& log) {
  if (log.fd < 0) return {};
  if (!log.line.empty()) EndLine(log);
  if (Status wrote = WriteReady(log); !wrote) return wrote;
  const int fd = log.fd;
  log.fd = -1;
  if (Status closed = CloseFd(fd); !closed) return Failed(log, "Error closing", closed.error().reason);
  return {};
}

}  // namespace rovane
