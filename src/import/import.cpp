#include "import/import.h"

namespace rovane {
void Import(RunState& rs, const std::vector<std::string>&) { Say(rs, "\n\nImporting...\n"); }
}  // namespace rovane
