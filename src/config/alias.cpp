#include "config/alias.h"

namespace rovane {
void SetAlias(RunState&, const std::string&, const std::string&) {}
const std::string* FindAlias(const RunState&, const std::string&) { return nullptr; }
}  // namespace rovane
