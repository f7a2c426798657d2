/*
 * Asks the kernel through faccessat with AT_EACCESS, as the default tests the real user and group;
 * any error, a missing path included, gives false.
 */
#include "platform/access.h"

#include <fcntl.h>
#include <unistd.h>

namespace rovane {

bool CanCreateIn(const std::string& dir, bool list) {
  return ::faccessat(AT_FDCWD, dir.c_str(), (list ? R_OK : 0) | W_OK | X_OK, AT_EACCESS) == 0;
}

bool CanListDir(const std::string& dir) {
  return ::faccessat(AT_FDCWD, dir.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
}

bool CanWriteFile(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace rovane
