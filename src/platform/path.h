// Paths put together from a directory and a name.
#pragma once

#include <string>

namespace rovane {

// "dir" + "/" + "name"; an empty dir gives the name alone.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace rovane
