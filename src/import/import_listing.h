// The import listing on standard output, per area entry that imported at
// least one message:
//
//   Mail:                  (or "Sub <sub_type>:")
//   Date       Time     Size  To            From
//   ~~~~~~...~~~~~~        (78 tildes)
//   <date> <size> <to, 13 wide> <sender line>
//   ~~~~~~...~~~~~~
//   <n> Messages, <bytes> Bytes
//   (empty line)
#pragma once

#include <cstdint>
#include <string>

#include "driver/run_state.h"

namespace rovane {

void PrintImportHeading(RunState& rs);
void PrintImportLine(RunState& rs, const std::string& date, std::int32_t size,
                     const std::string& to, const std::string& sender);
void PrintImportFooter(RunState& rs, std::int32_t msgs, std::int32_t bytes);

}  // namespace rovane
