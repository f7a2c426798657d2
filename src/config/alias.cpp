/*
 * Keeps the alias pairs in a plain vector, searched from the front, with one entry to a name.
 */
#include "config/alias.h"

#include <algorithm>

namespace rovane {
namespace {

std::vector<AliasEntry>::iterator Find(std::vector<AliasEntry>& table, const std::string& name) {
  return std::find_if(table.begin(), table.end(),
                      [&](const AliasEntry& e) { return e.name == name; });
}

}  // namespace

void SetAlias(RunState& rs, const std::string& name, const std::string& alias) {
  // Cut before the lookup, so names that differ only past the limit share an entry.
  const std::string key = name.substr(0, kAliasTextMax);
  const std::string text = alias.substr(0, kAliasTextMax);
  auto it = Find(rs.Alias, key);
  if (it == rs.Alias.end()) {
    rs.Alias.push_back({key, text});
  } else if (!text.empty()) {
    it->alias = text;
  } else {
    rs.Alias.erase(it);
    if (rs.Alias.empty()) rs.Alias.shrink_to_fit();
  }
}

// The pointer leads into rs.Alias and holds only until the next SetAlias, which may move entries.
const std::string* FindAlias(const RunState& rs, const std::string& text) {
  for (const AliasEntry& e : rs.Alias) {
    if (e.name == text) return &e.alias;
  }
  return nullptr;
}

}  // namespace rovane
