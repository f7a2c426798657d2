// The log of a work file's exported messages, kept while a pass runs in a
// file of its own beside it, "<work file>.marks" (its records:
// formats/marks_log.h).
//
// A batch's records reach the disk as a few pages written in a row, not
// one page of the queue for each message. The records stand only for the
// work file they are beside: before a fresh queue takes the work name, a
// log left there is removed and the directory synced; a queue that goes
// back under its own name has the marks written into it first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/marks_log.h"
#include "platform/file.h"
#include "platform/result.h"

namespace rovane {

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

// Records appended (the file created at the first): one write.
Status AppendRecords(MarksLog& log, const std::vector<LogRecord>& records);

}  // namespace rovane
