// When the weekly report falls due.
#include "stats_fixture.h"

namespace rovane::test {
namespace {

using ReportDueTest = StatsTest;

// A report is due after 604800 seconds on any day, or on a Sunday in local time after more than
// 86400. The elapsed time is taken as a signed 32-bit number, so a start later than now is not
// due.
TEST_F(ReportDueTest, WeekOrSundayAfterADay) {
  struct Case {
    const char* tz;
    std::uint32_t now;
    std::int64_t elapsed;
    bool due;
  };
  const std::uint32_t sunday_1am = 946774800;  // Saturday evening in EST5
  // 388800 - 604800 is below zero, so the start wraps to 4294751296 and only wrapping subtraction
  // gives the week back.
  const std::uint32_t monday_1970 = 388800;    // a period start before it wraps
  const std::uint32_t monday_2038 = 2148002048;  // past 2^31
  const Case cases[] = {
      {"UTC", kMonday, 604799, false},
      {"UTC", kMonday, 604800, true},
      {"UTC", kMonday, 0, false},
      {"UTC", kSunday, 86400, false},
      {"UTC", kSunday, 86401, true},
      {"UTC", sunday_1am, 86401, true},
      {"EST5", sunday_1am, 86401, false},
      {"EST5", sunday_1am + 5 * 3600, 86401, true},
      {"UTC", kSunday, -1, false},
      {"UTC", kMonday, -604800, false},
      {"UTC", monday_1970, 604800, true},
      {"UTC", monday_1970, 604799, false},
      {"UTC", monday_2038, 604800, true},
      {"UTC", monday_2038, 2147483647, true},
      {"UTC", monday_2038, 2147483648, false},  // reads as the most negative
  };
  for (const Case& c : cases) {
    UseTimeZone(c.tz);
    // Subtracted in 64 bits and then cut to 32, so a start before 1970 wraps as a stored one
    // would.
    const auto ltime = static_cast<std::uint32_t>(static_cast<std::int64_t>(c.now) - c.elapsed);
    EXPECT_EQ(ReportDue(c.now, ltime), c.due) << c.tz << " now " << c.now << " elapsed " << c.elapsed;
  }
}

}  // namespace
}  // namespace rovane::test
