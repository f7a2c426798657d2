#include "core/area_trouble.h"

#include <cerrno>

#include "platform/result.h"

namespace rovane {

bool IsAreaTrouble(int errnum) { return errnum == EACCES || errnum == EPERM || errnum == EROFS; }

void NamePassedOverArea(RunState& rs, const std::string& what, int errnum,
                        const std::string& area) {
  Warn(rs, "%s: %s; area %s passed over\n", what.c_str(), ReasonText(errnum).c_str(), area.c_str());
  rs.failed = true;
}

void PassOverArea(RunState& rs, const std::string& what, int errnum) {
  NamePassedOverArea(rs, what, errnum, rs.area);
  throw AreaFailed{};
}

}  // namespace rovane
