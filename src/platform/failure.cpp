/*
 * Turns reasons into text, with kNotRegularFile handled apart because strerror knows only the
 * system's own errno values.
 */
#include "platform/failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace rovane {

std::string ReasonText(int errnum) {
  if (errnum == kNotRegularFile) return "not a regular file";
  return std::strerror(errnum);
}

int NotRegularErrno(unsigned mode) { return S_ISDIR(mode) ? EISDIR : kNotRegularFile; }

}  // namespace rovane
