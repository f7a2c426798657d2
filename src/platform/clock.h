// The clock and local calendar time.
#pragma once

#include <cstdint>

namespace rovane {

// Seconds since 1970-01-01 00:00:00 UTC, as an unsigned 32-bit stamp
// (good until 2106). In the build of the tests (ROVANE_TEST_HOOKS), when
// ROVANE_FAKE_TIME holds a number, that number is the time: test runs use
// it to get byte-identical output. The shipped program reads the clock.
std::uint32_t Now();

struct LocalTime {
  int year = 1970;  // e.g. 2026
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0, minute = 0, second = 0;
  int weekday = 4;  // 0 = Sunday
};

// The stamp in the local time zone (TZ).
LocalTime ToLocalTime(std::uint32_t stamp);

extern const char* const kWeekdayNames[7];  // "Sun" ...
extern const char* const kMonthNames[12];   // "Jan" ...

}  // namespace rovane
