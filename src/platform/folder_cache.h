// Folder listings, each read at most once, and the configured directories
// resolved so far: a run with hundreds of area entries in another case
// than the disk's reads each parent folder once, not once per entry and
// pass; what changes on disk during the run is not seen through it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dir_handle.h"

namespace rovane {

class FolderCache {
 public:
  // The entries of `dir` whose name equals `name` ignoring case; nullptr
  // when `dir` cannot be read.
  const std::vector<NameEntry>* Matches(const std::string& dir, const std::string& name);
  // What `text` resolved to before, if it was.
  const std::string* Resolved(const std::string& text) const;
  void Remember(const std::string& text, const std::string& dir);

 private:
  // A folder's entries by their name in lower case.
  using Folder = std::map<std::string, std::vector<NameEntry>>;
  std::map<std::string, std::optional<Folder>> folders_;
  std::map<std::string, std::string> resolved_;
};

}  // namespace rovane
