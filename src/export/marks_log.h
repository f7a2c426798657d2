// The consumed marks of a work file's exported messages, kept while a pass
// runs in a file of their own beside it, "<work file>.marks": each mark one
// record of 8 bytes appended (the queued record's offset in the work file,
// 32 bits little-endian, then the same with every bit flipped). A batch's
// marks then reach the disk as a few pages written in a row, not one page
// of the queue for each message.
//
// The records stand only for the work file they are beside: before a
// fresh queue takes the work name, a log left there is removed and the
// directory synced; a queue that goes back under its own name has the
// marks written into it first. A record cut short, or whose halves do not
// agree (a torn or garbled write), or that names no record of the work
// file, counts for nothing: its message is exported again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/result.h"

namespace rovane {

struct MarksLog {
  std::string path;
  File file;              // open once the first mark is appended
  std::int64_t size = 0;  // of its whole records
  bool unsynced = false;  // appended to since its file system was last synced
};

// The log's path for the work file `work`.
std::string MarksLogPath(const std::string& work);

// The offsets the log at `log.path` holds, and its size set to its whole
// records (where the next goes). No file: none. A symbolic link is refused
// (ELOOP), as every file that is written is.
Expected<std::vector<std::int64_t>> ReadMarksLog(MarksLog& log);

// Whether a mark at `offset` fits a record.
bool Loggable(std::int64_t offset);

// One mark appended (the file created at the first): one write.
Status AppendMark(MarksLog& log, std::int64_t offset);

}  // namespace rovane
