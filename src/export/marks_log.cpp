/*
 * Reads back the records logged beside a work file and appends new ones. ReadMarksLog comes first,
 * as it sets the size that AppendRecords uses as its write position; that position moves on only
 * after a write succeeds, so a failed batch is written over by the next one.
 */
#include "export/marks_log.h"

#include <utility>

namespace rovane {

std::string MarksLogPath(const std::string& work) { return work + ".marks"; }

Expected<std::vector<LogRecord>> ReadMarksLog(MarksLog& log) {
  log.size = 0;
  std::string bytes;
  // Never through a link: a log planted elsewhere would mark mail as sent.
  if (Status read = ReadWholeFile(log.path, bytes, OpenMode::ReadNoLink); !read) {
    if (read.error().IsMissing()) return std::vector<LogRecord>();
    return read.error();
  }
  LogRecords decoded = DecodeMarksLog(bytes);
  // Bytes after the last whole record are left out, so the next append starts over them.
  log.size = static_cast<std::int64_t>(decoded.whole);
  return std::move(decoded.records);
}

Status AppendRecords(MarksLog& log, const std::vector<LogRecord>& records) {
  if (records.empty()) return {};
  if (!log.file.IsOpen()) {
    Status opened = log.file.Open(log.path, OpenMode::Update);
    if (!opened && opened.error().IsMissing()) {
      opened = log.file.Open(log.path, OpenMode::CreateNew);
      log.created = static_cast<bool>(opened);
    }
    if (!opened) return opened;
  }
  const std::string raw = EncodeLogRecords(records);
  if (Status written = log.file.WriteAt(raw.data(), raw.size(), log.size); !written) return written;
  log.size += static_cast<std::int64_t>(raw.size());
  log.unsynced = true;
  return {};
}

}  // namespace rovane
