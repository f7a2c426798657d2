/*
 * Wraps the system clock and the C library's local time conversion, turning the latter's offsets
 * into ordinary calendar numbers.
 */
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>

namespace rovane {

const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::uint32_t Now() {
#ifdef ROVANE_TEST_HOOKS
  // An empty variable counts as unset, so the real clock is used.
  if (const char* fake = std::getenv("ROVANE_FAKE_TIME"); fake && *fake) {
    return static_cast<std::uint32_t>(std::strtoull(fake, nullptr, 10));
  }
#endif
  return static_cast<std::uint32_t>(std::time(nullptr));
}

LocalTime ToLocalTime(std::uint32_t stamp) {
  std::time_t t = static_cast<std::time_t>(stamp);
  LocalTime lt;
  std::tm tm{};
  // If conversion fails, the caller gets LocalTime's defaults, 1 January 1970.
  if (localtime_r(&t, &tm) == nullptr) return lt;
  lt.year = tm.tm_year + 1900;
  // tm_mon runs from 0, so subtract 1 again before indexing kMonthNames.
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  lt.weekday = tm.tm_wday;
  return lt;
}

}  // namespace rovane
