/*
 * Both functions turn the stamp into local time and print it; months count from 1, hence the
 * subtraction when indexing the name table.
 */
#include "formats/date.h"

#include "platform/format.h"
#include "platform/clock.h"

namespace rovane {

std::string Fdate(std::uint32_t stamp) {
  LocalTime t = ToLocalTime(stamp);
  // The year keeps two digits: 2026 prints as 26.
  return Format("%02d %s %02d  %02d:%02d:%02d", t.day, kMonthNames[t.month - 1], t.year % 100,
                t.hour, t.minute, t.second);
}

std::string CalendarText(std::uint32_t stamp) {
  LocalTime t = ToLocalTime(stamp);
  return Format("%s %s %02d %02d:%02d:%02d %4d", kWeekdayNames[t.weekday],
                kMonthNames[t.month - 1], t.day, t.hour, t.minute, t.second, t.year);
}

}  // namespace rovane
