#include "core/area_trouble.h"

#include "platform/fs.h"
#include "platform/result.h"

namespace rovane {

bool IsAreaTrouble(int errnum) { return KindOfReason(errnum) == ErrorKind::Refused; }

void PassOverArea(RunState& rs, const std::string& what, int errnum) {
  Warn(rs, "%s: %s; area %s passed over\n", what.c_str(), ReasonText(errnum).c_str(),
       rs.area.c_str());
  // What to do, once per area and reason though both passes meet it.
  Tell(rs, Severity::Error,
       Format("area %s, directory %s: %s: its mail waits until the gateway's user may read and "
              "write there (run rovane --check %s)",
              rs.area.c_str(), ResolveDir(rs.Path, &rs.folders).c_str(),
              ReasonText(errnum).c_str(), rs.wwivpath.c_str()));
  rs.failed = true;
  throw AreaFailed{};
}

}  // namespace rovane
