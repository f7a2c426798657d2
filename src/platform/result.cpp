/*
 * Turns reasons into text and builds Error values; a reason is an errno or the platform's own
 * kNotRegularFile, which strerror does not know, so ReasonText tests for it first.
 */
#include "platform/result.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace rovane {

std::string ReasonText(int reason) {
  if (reason == kNotRegularFile) return "not a regular file";
  return std::strerror(reason);
}

int NotRegularErrno(unsigned mode) { return S_ISDIR(mode) ? EISDIR : kNotRegularFile; }

Error ErrorOf(std::string file, int reason, std::string step) {
  return Error{std::move(file), reason, std::move(step)};
}

Error ErrnoError(std::string file, std::string step) {
  const int reason = errno;  // before anything else may change it
  return Error{std::move(file), reason, std::move(step)};
}

}  // namespace rovane
