// The date text of a stored message's header as a time stamp, for the
// header date of an imported message on a WWIV 5 board.
//
//   "01 Jan 24  12:00:00"    the form of FTS-0001 (day, month, year, time)
//   "Mon  1 Jan 24 12:00"    the SEAdog form (weekday first, no seconds)
//
// Month names in any case; blanks between the fields in any number; a
// two-digit year is 1980..2079. Read as local time (TZ).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rovane {

// Nothing when the text is in neither form or names no real moment.
std::optional<std::uint32_t> ParseFidoDate(std::string_view text);

// The text is in one of the two forms (a day 1..31, a known month, a time
// of day), whether or not the local time zone has that moment.
bool IsFidoDateForm(std::string_view text);

}  // namespace rovane
