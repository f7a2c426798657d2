#include "core/area_trouble.h"

#include <cerrno>

#include "platform/result.h"

namespace rovane {

bool IsAreaTrouble(int errnum) { return errnum == EACCES || errnum == EPERM || errnum == EROFS; }

void PassOverArea(RunState& rs, const std::string& what, int errnum) {
  Warn(rs, "%s: %s; area %s passed over\n", what.c_str(), ReasonText(errnum).c_str(),
       rs.area.c_str());
  rs.failed = true;
  throw AreaFailed{};
}

}  // namespace rovane
