// Stored message date texts as time stamps (header dates on WWIV 5).
#include "import/fido_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace rovane {
namespace {

class FidoDateTest : public ::testing::Test {
 protected:
  void SetUp() override { UseZone("UTC"); }
  void TearDown() override { UseZone("UTC"); }
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
};

TEST_F(FidoDateTest, BothFormsAndWhatIsNoDate) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> stamp;
  } cases[] = {
      {"01 Jan 24  12:00:00", 1704110400},
      {" 1 jan 24  12:00:00", 1704110400},   // blank-padded day, month in any case
      {"31 Dec 79  23:59:59", 3471292799u},  // two-digit years run 1980..2079
      {"01 Jan 80  00:00:00", 315532800},
      {"Mon  1 Jan 24 12:00", 1704110400},   // SEAdog: weekday, no seconds
      {"29 Feb 24  00:00:00", 1709164800},
      {"30 Feb 24  00:00:00", std::nullopt},
      {"01 Jan 24  24:00:00", std::nullopt},
      {"01 Foo 24  12:00:00", std::nullopt},
      {"01 Jan 24", std::nullopt},
      {"01 Jan 24  12:00", std::nullopt},    // FTS form without seconds
      {"Mon  1 Jan 24 12:00:00", std::nullopt},
      {"", std::nullopt},
      {"001 Jan 24  12:00:00", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFidoDate(c.text), c.stamp) << c.text;
}

TEST_F(FidoDateTest, ReadAsLocalTime) {
  UseZone("CET-1");
  EXPECT_EQ(ParseFidoDate("01 Jan 24  12:00:00"), 1704110400u - 3600);
}

}  // namespace
}  // namespace rovane
