/*
 * Looks up each name relative to the open directory, following links, and skips those whose lookup
 * fails, so the result can be shorter than the input.
 */
#include "platform/dir_sizes.h"

#include <sys/stat.h>

#include <utility>

namespace rovane {

std::vector<DirEntry> SizesIn(const DirHandle& dir, std::vector<std::string> names) {
  std::vector<DirEntry> found;
  found.reserve(names.size());
  for (std::string& name : names) {
    struct stat st;
    if (::fstatat(dir.fd(), name.c_str(), &st, 0) != 0) continue;
    found.push_back({std::move(name), static_cast<std::int64_t>(st.st_size)});
  }
  return found;
}

}  // namespace rovane
