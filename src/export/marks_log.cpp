#include "export/marks_log.h"

#include <cerrno>
#include <cstdint>

#include "formats/bytes.h"

namespace rovane {
namespace {

constexpr std::size_t kRecord = 8;
constexpr LogKind kKinds[] = {LogKind::Mark, LogKind::Staged, LogKind::FirstAnswer,
                              LogKind::Answer};

}  // namespace

std::string MarksLogPath(const std::string& work) { return work + ".marks"; }

bool Loggable(std::int64_t value) { return value >= 0 && value <= INT32_MAX; }

Expected<std::vector<LogRecord>> ReadMarksLog(MarksLog& log) {
  std::vector<LogRecord> records;
  log.size = 0;
  std::string bytes;
  // Never through a link: a log planted elsewhere would mark mail as sent.
  if (Status read = ReadWholeFile(log.path, bytes, OpenMode::ReadNoLink); !read) {
    if (read.error().reason == ENOENT) return records;
    return read.error();
  }
  const std::size_t whole = bytes.size() / kRecord * kRecord;
  for (std::size_t at = 0; at < whole; at += kRecord) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
    const std::uint32_t value = Get32(raw);
    const std::uint32_t tag = Get32(raw + 4) ^ ~value;
    for (LogKind kind : kKinds) {
      if (tag == static_cast<std::uint32_t>(kind)) records.push_back({kind, value});
    }
  }
  log.size = static_cast<std::int64_t>(whole);
  return records;
}

Status AppendRecords(MarksLog& log, const std::vector<LogRecord>& records) {
  if (records.empty()) return {};
  if (!log.file.IsOpen()) {
    Status opened = log.file.Open(log.path, OpenMode::Update);
    if (!opened && opened.error().reason == ENOENT) {
      opened = log.file.Open(log.path, OpenMode::CreateNew);
      log.created = static_cast<bool>(opened);
    }
    if (!opened) return opened;
  }
  std::string raw(records.size() * kRecord, '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(raw.data());
  for (const LogRecord& r : records) {
    Put32(out, r.value);
    Put32(out + 4, ~r.value ^ static_cast<std::uint32_t>(r.kind));
    out += kRecord;
  }
  if (Status written = log.file.WriteAt(raw.data(), raw.size(), log.size); !written) return written;
  log.size += static_cast<std::int64_t>(raw.size());
  log.unsynced = true;
  return {};
}

}  // namespace rovane
