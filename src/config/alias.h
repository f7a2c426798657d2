// The name alias table of the current pass (cfg.Alias).
#pragma once

#include <string>

#include "core/config.h"

namespace rovane {

// Adds the pair, replaces the replacement of an entry of that name, or,
// when `alias` is empty and the name exists, deletes the entry. Both texts
// keep their first 36 characters.
void SetAlias(Config& cfg, const std::string& name, const std::string& alias);

// The replacement for `text` (equal byte for byte to an entry's name), or
// null when no entry matches.
const std::string* FindAlias(const Config& cfg, const std::string& text);

}  // namespace rovane
