// The log of a work file's exported messages, kept while a pass runs in a
// file of its own beside it, "<work file>.marks": records of 8 bytes
// appended, each a 32-bit number (little-endian) and a check, the same 32
// bits with every bit flipped and the record's kind mixed in.
//
// - a mark: the queued record at that offset of the work file is
//   consumed (its stored message is numbered, or its email went back);
// - a staged record: the queued record at that place (0 the first) has
//   its stored message staged under its hidden name, whole and durable;
//   the first of a returned packet's emails and the others have kinds of
//   their own (docs/durability.md).
//
// A batch's records reach the disk as a few pages written in a row, not
// one page of the queue for each message. The records stand only for the
// work file they are beside: before a fresh queue takes the work name, a
// log left there is removed and the directory synced; a queue that goes
// back under its own name has the marks written into it first. A record
// cut short, or whose check fits no kind (a torn or garbled write), counts
// for nothing, and the next goes where the last whole one ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/result.h"

namespace rovane {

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

struct MarksLog {
  std::string path;
  File file;              // open once the first record is appended
  std::int64_t size = 0;  // of its whole records
  bool created = false;   // by this run: its name is durable once its directory is synced
  bool unsynced = false;  // appended to since it was last synced
};

// The log's path for the work file `work`.
std::string MarksLogPath(const std::string& work);

// The records the log at `log.path` holds, in order, and its size set to
// its whole records (where the next goes). No file: none. A symbolic link
// is refused (ELOOP), as every file that is written is.
Expected<std::vector<LogRecord>> ReadMarksLog(MarksLog& log);

// Whether an offset or a place fits a record.
bool Loggable(std::int64_t value);

// Records appended (the file created at the first): one write.
Status AppendRecords(MarksLog& log, const std::vector<LogRecord>& records);

}  // namespace rovane
