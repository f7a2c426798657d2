/*
 * Tells by error number whether a failure stays with one area, and gives an area up by exception.
 */
#include "core/area_trouble.h"

#include <cerrno>
#include <cstring>

namespace rovane {

bool IsAreaTrouble(int errnum) { return errnum == EACCES || errnum == EPERM || errnum == EROFS; }

void PassOverArea(RunState& rs, const std::string& what, int errnum) {
  Warn(rs, "%s: %s; area %s passed over\n", what.c_str(), std::strerror(errnum), rs.area.c_str());
  // Set before the throw, which skips whatever follows.
  rs.failed = true;
  throw AreaFailed{};
}

}  // namespace rovane
