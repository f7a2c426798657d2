/*
 * Reports an area that a pass must leave and marks the run failed. Both PassOverArea forms end in
 * NamePassedOverArea and return a step; they stop nothing themselves, so the caller has to act on
 * that step.
 */
#include "core/area_trouble.h"

#include "platform/any_case.h"
#include "platform/result.h"

namespace rovane {

bool IsAreaTrouble(int errnum) { return KindOfReason(errnum) == ErrorKind::Refused; }

void NamePassedOverArea(RunState& rs, const std::string& what, int errnum, const std::string& area,
                        const std::string& dir) {
  // The warning is printed at each call, unlike the advice that follows.
  Warn(rs, "%s: %s; area %s passed over\n", what.c_str(), ReasonText(errnum).c_str(), area.c_str());
  // What to do, once per area and reason though both passes meet it.
  Tell(rs, Severity::Error,
       Format("area %s, directory %s: %s: its mail waits until the gateway's user may read and "
              "write there (run rovane --check %s)",
              area.c_str(), dir.c_str(), ReasonText(errnum).c_str(), rs.wwivpath.c_str()));
  MarkFailed(rs);
}

Step PassOverArea(RunState& rs, const AreaEntry& e, const std::string& what, int errnum) {
  // The configured path is upper case, so it is resolved to the directory as found before being
  // named.
  return PassOverArea(rs, what, errnum, e.area, ResolveDir(e.Path, &rs.folders));
}

Step PassOverArea(RunState& rs, const std::string& what, int errnum, const std::string& area,
                  const std::string& dir) {
  NamePassedOverArea(rs, what, errnum, area, dir);
  return Step::kPassedOver;
}

}  // namespace rovane
