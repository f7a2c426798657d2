// The import listing's line for one message: date text, converted size,
// addressee (13 wide) and sender line. Heading and footer: core/area_heading.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_state.h"

namespace rovane {

void PrintImportLine(RunState& rs, const std::string& date, std::int32_t size,
                     const std::string& to, const std::string& sender);

}  // namespace rovane
