#include "config/config_reader.h"

namespace rovane {
// Placeholder until the reader lands.
bool OpenConfig(RunState& rs, const std::string&) { rs.Net.open = false; return false; }
void CloseConfig(RunState& rs) { rs.Net = ConfigFile{}; }
std::int16_t NextEnt(RunState&) { return -1; }
std::int32_t Parse(RunState&, std::int32_t, const std::string&) { return -1; }
}  // namespace rovane
