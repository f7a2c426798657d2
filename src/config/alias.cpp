/*
 * Keeps cfg.Alias as a plain list searched front to back. SetAlias cuts a name before looking it
 * up, so names alike in their first kAliasTextMax characters share one entry.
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

void SetAlias(Config& cfg, const std::string& name, const std::string& alias) {
  const std::string key = name.substr(0, kAliasTextMax);
  const std::string text = alias.substr(0, kAliasTextMax);
  auto it = Find(cfg.Alias, key);
  if (it == cfg.Alias.end()) {
    cfg.Alias.push_back({key, text});
  } else if (!text.empty()) {
    it->alias = text;
  } else {
    cfg.Alias.erase(it);
    if (cfg.Alias.empty()) cfg.Alias.shrink_to_fit();
  }
}

// The pointer reaches into the table, so a later SetAlias that adds or erases can leave it
// dangling.
const std::string* FindAlias(const Config& cfg, const std::string& text) {
  for (const AliasEntry& e : cfg.Alias) {
    if (e.name == text) return &e.alias;
  }
  return nullptr;
}

}  // namespace rovane
