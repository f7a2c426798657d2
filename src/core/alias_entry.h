// One pair of the name alias table.
#pragma once

#include <string>

namespace rovane {

inline constexpr std::size_t kAliasTextMax = 36;  // characters of each text

struct AliasEntry {
  std::string name;   // upper case, blanks are part of it
  std::string alias;  // as written; may be empty
  bool operator==(const AliasEntry&) const = default;
};

}  // namespace rovane
