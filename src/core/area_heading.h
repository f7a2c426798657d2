// The heading and footer that both passes print on the run's output
// around the lines of every area entry that moved at least one message:
//
//   Mail:                  (or "Sub <sub_type>:")
//   Date       Time     Size  To            From      (export: From, To)
//   ~~~~~~...~~~~~~        (78 tildes)
//   one line per message
//   ~~~~~~...~~~~~~
//   <n> Messages, <bytes> Bytes
//   (empty line)
#pragma once

#include <cstdint>

#include "core/area_entry.h"
#include "core/run_state.h"

namespace rovane {

void PrintAreaHeading(RunState& rs, const AreaEntry& e, const char* first_name,
                      const char* second_name);
// The counts print as the signed 32-bit numbers they are kept in.
void PrintAreaFooter(RunState& rs, std::uint32_t msgs, std::uint32_t bytes);

}  // namespace rovane
