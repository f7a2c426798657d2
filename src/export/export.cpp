#include "export/export.h"

namespace rovane {
void Export(RunState& rs, const std::vector<std::string>&) { Say(rs, "Exporting...\n"); }
}  // namespace rovane
