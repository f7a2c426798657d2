// The sizes of named files of an open directory, looked at relative to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dir_handle.h"

namespace rovane {

struct DirEntry {
  std::string name;
  std::int64_t size = 0;
};

// Each of `names` in the open directory `dir` that can be looked at, with
// its size, in the order given.
std::vector<DirEntry> SizesIn(const DirHandle& dir, std::vector<std::string> names);

}  // namespace rovane
