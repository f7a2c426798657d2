// The marks log of a work file, "<work file>.marks" (the file itself, and
// what it stands for, is the export pass's: export/marks_log.h): records
// of 8 bytes, one after the other, each
//
//   off  width  contents (little-endian)
//    0    4     the number: an offset in the work file, or a place
//    4    4     the check: the number with every bit flipped, the
//               record's kind (LogKind) mixed in by exclusive or
//
// - a mark: the queued record at that offset of the work file is
//   consumed (its stored message is numbered, or its email went back);
// - a staged record: the queued record at that place (0 the first) has
//   its stored message staged under its hidden name, whole and durable;
//   the first of a returned packet's emails and the others have kinds of
//   their own (docs/durability.md).
//
// A record cut short, or whose check fits no kind (a torn or garbled
// write), is damaged and counts for nothing; the next goes where the last
// whole one ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace rovane {

inline constexpr std::size_t kLogRecordSize = 8;

enum class LogKind : std::uint32_t {
  Mark = 0,                  // by offset
  Staged = 0x53000000,       // a stored message, by place
  FirstAnswer = 0x41000000,  // the first email of a returned packet, by place
  Answer = 0x52000000,       // a further email of that packet, by place
};

struct LogRecord {
  LogKind kind = LogKind::Mark;
  std::uint32_t value = 0;
};

// Whether an offset or a place fits a record.
bool Loggable(std::int64_t value);

// The bytes of `records`, one after the other.
std::string EncodeLogRecords(const std::vector<LogRecord>& records);

// The record at offset `at` of a log's bytes, or a damaged Error at `at`
// that says what is wrong there (its file left for the caller to name).
Expected<LogRecord> DecodeLogRecord(std::string_view bytes, std::size_t at);

// A log's bytes as a run reads them: its undamaged records in order, and
// how long its whole records are (where the next is appended).
struct LogRecords {
  std::vector<LogRecord> records;
  std::size_t whole = 0;
};
LogRecords DecodeMarksLog(std::string_view bytes);

}  // namespace rovane
