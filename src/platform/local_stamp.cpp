#include "platform/local_stamp.h"

#include <ctime>
#include <limits>

namespace rovane {

std::optional<std::uint32_t> StampOfLocalTime(const LocalTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&tm);
  if (stamp < 0 || static_cast<long long>(stamp) > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  // mktime moves a moment that does not exist on to one that does.
  if (tm.tm_year != t.year - 1900 || tm.tm_mon != t.month - 1 || tm.tm_mday != t.day ||
      tm.tm_hour != t.hour || tm.tm_min != t.minute || tm.tm_sec != t.second) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(stamp);
}

}  // namespace rovane
