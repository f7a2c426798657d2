/*
 * Frames an area's message lines with a title, column names and totals. The title and totals go
 * out through SaySummary, the columns and rules through Say.
 */
#include "core/area_heading.h"

#include <string>

namespace rovane {
namespace {

void PrintRule(RunState& rs) { Say(rs, "%s\n", std::string(78, '~').c_str()); }

// Narrowing to 32 bits first makes 4294967295 print as -1 even where long has 64 bits.
long Signed32(std::uint32_t v) { return static_cast<long>(static_cast<std::int32_t>(v)); }

}  // namespace

void PrintAreaHeading(RunState& rs, const AreaEntry& e, const char* first_name,
                      const char* second_name) {
  if (IsNetmailEntry(e)) {
    SaySummary(rs, "Mail:\n");
  } else if (e.sub_is_text) {
    // A text sub's sub_type is 0, so its name is printed instead.
    SaySummary(rs, "Sub %s:\n", e.sub_name.c_str());
  } else {
    SaySummary(rs, "Sub %ld:\n", static_cast<long>(e.sub_type));
  }
  Say(rs, "Date       Time     %-5s %-13.13s %s\n", "Size", first_name, second_name);
  PrintRule(rs);
}

void PrintAreaFooter(RunState& rs, std::uint32_t msgs, std::uint32_t bytes) {
  PrintRule(rs);
  SaySummary(rs, "%ld Messages, %ld Bytes\n\n", Signed32(msgs), Signed32(bytes));
}

}  // namespace rovane
