#include "platform/clock.h"
#include "stats/stats.h"

namespace rovane {

namespace {
constexpr std::int32_t kWeek = 7 * 86400;
constexpr std::int32_t kDay = 86400;
constexpr int kSunday = 0;
}  // namespace

bool ReportDue(std::uint32_t now, std::uint32_t ltime) {
  // Modulo 2^32, read as signed: a period start after now is never due.
  const auto elapsed = static_cast<std::int32_t>(now - ltime);
  if (elapsed >= kWeek) return true;
  return elapsed > kDay && ToLocalTime(now).weekday == kSunday;
}

}  // namespace rovane
