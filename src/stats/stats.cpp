#include "stats/stats.h"

namespace rovane {
void Load_Log(RunState&, const std::string&) {}
void Add_Log(RunState&, std::uint32_t, std::uint32_t, Direction) {}
void Save_Log(RunState&, const std::string&) {}
bool ReportDue(std::uint32_t, std::uint32_t) { return false; }
}  // namespace rovane
