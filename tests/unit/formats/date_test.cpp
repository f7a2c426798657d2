// The stored message date text and the calendar text, in local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "formats/date.h"

namespace rovane {
namespace {

// Sets TZ for one test and puts the old value back afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

struct Case {
  const char* tz;
  std::uint32_t stamp;
  const char* fdate;
  const char* calendar;
};

const Case kCases[] = {
    {"UTC", 0, "01 Jan 70  00:00:00", "Thu Jan 01 00:00:00 1970"},
    {"UTC", 946684800, "01 Jan 00  00:00:00", "Sat Jan 01 00:00:00 2000"},
    // Above 2^31: unsigned, so still in the future.
    {"UTC", 0x80000000u, "19 Jan 38  03:14:08", "Tue Jan 19 03:14:08 2038"},
    {"UTC", 0x90000000u, "23 Jul 46  00:38:24", "Mon Jul 23 00:38:24 2046"},
    {"UTC", 0xFFFFFFFFu, "07 Feb 06  06:28:15", "Sun Feb 07 06:28:15 2106"},
    // Local time: five hours west of Greenwich the century has not turned.
    {"EST5", 946684800, "31 Dec 99  19:00:00", "Fri Dec 31 19:00:00 1999"},
};

TEST(Fdate, NineteenCharactersInLocalTime) {
  for (const Case& c : kCases) {
    TimeZone tz(c.tz);
    const std::string text = Fdate(c.stamp);
    EXPECT_EQ(text, c.fdate) << c.tz << " " << c.stamp;
    EXPECT_EQ(text.size(), 19u);
  }
}

TEST(CalendarText, WeekdayMonthTwoDigitDayAndFullYear) {
  for (const Case& c : kCases) {
    TimeZone tz(c.tz);
    EXPECT_EQ(CalendarText(c.stamp), c.calendar) << c.tz << " " << c.stamp;
  }
}

}  // namespace
}  // namespace rovane
