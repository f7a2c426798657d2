// What a platform operation that failed tells its caller: a short text
// naming the step and the file ("can't rename <a> to <b>"), and the
// system's reason (errno) for the listing's standard error line.
#pragma once

#include <string>

namespace rovane {

// The reason for a file that is there but is neither an ordinary file nor
// a folder (a FIFO, a device): no errno says it, so the platform has one
// of its own, above every errno the system uses.
inline constexpr int kNotRegularFile = 0x10000;

// The text of a reason: the system's own, or "not a regular file".
std::string ReasonText(int errnum);

// The errno for a file of mode `mode` that an ordinary file was wanted
// at: EISDIR for a folder, kNotRegularFile for anything else.
int NotRegularErrno(unsigned mode);

struct Failure {
  std::string what;
  int errnum = 0;
};

}  // namespace rovane
