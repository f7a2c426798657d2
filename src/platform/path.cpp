/*
 * Adds a slash only where needed: "/" and "tmp" give "/tmp".
 */
#include "platform/path.h"

namespace rovane {

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace rovane
