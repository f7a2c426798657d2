#include "export/marks_log.h"

#include <cerrno>
#include <cstdint>

#include "formats/bytes.h"

namespace rovane {
namespace {

constexpr std::size_t kRecord = 8;

}  // namespace

std::string MarksLogPath(const std::string& work) { return work + ".marks"; }

bool Loggable(std::int64_t offset) { return offset >= 0 && offset <= INT32_MAX; }

Expected<std::vector<std::int64_t>> ReadMarksLog(MarksLog& log) {
  std::vector<std::int64_t> offsets;
  log.size = 0;
  std::string bytes;
  // Never through a link: a log planted elsewhere would mark mail as sent.
  if (Status read = ReadWholeFile(log.path, bytes, OpenMode::ReadNoLink); !read) {
    if (read.error().reason == ENOENT) return offsets;
    return read.error();
  }
  const std::size_t whole = bytes.size() / kRecord * kRecord;
  for (std::size_t at = 0; at < whole; at += kRecord) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
    const std::uint32_t offset = Get32(raw);
    if (Get32(raw + 4) != ~offset) continue;
    offsets.push_back(offset);
  }
  log.size = static_cast<std::int64_t>(whole);
  return offsets;
}

Status AppendMark(MarksLog& log, std::int64_t offset) {
  if (!log.file.IsOpen()) {
    Status opened = log.file.Open(log.path, OpenMode::Update);
    if (!opened && opened.error().reason == ENOENT) opened = log.file.Open(log.path, OpenMode::CreateNew);
    if (!opened) return opened;
  }
  const auto value = static_cast<std::uint32_t>(offset);
  std::uint8_t raw[kRecord];
  Put32(raw, value);
  Put32(raw + 4, ~value);
  if (Status written = log.file.WriteAt(raw, sizeof raw, log.size); !written) return written;
  log.size += static_cast<std::int64_t>(kRecord);
  log.unsynced = true;
  return {};
}

}  // namespace rovane
