// The shipped program (build/rovane, what make install installs) carries
// no test hook: no crash point, no fault injection, no power-cut model, no
// fake clock. The
// program the tests run has them all, which shows that each check looks
// where a hook would be.
#include <gtest/gtest.h>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ShippedBuild, HasNoCrashPointFaultInjectionPowerCutOrFakeClock) {
  TempDir tmp;
  for (const bool shipped : {true, false}) {
    const std::string binary = shipped ? ROVANE_SHIPPED_BINARY : ROVANE_BINARY;
    SCOPED_TRACE(binary);
    const RunResult nm = RunProgram("nm", {}, {"-C", binary}, tmp.path());
    ASSERT_EQ(nm.status, 0) << nm.errors;
    for (const char* hook :
         {"rovane::crash::Point", "rovane::fault::Hit", "rovane::power::BeforeDirChange",
          "rovane::power::CutNow", " T syncfs"}) {  // the model's own sync calls
      EXPECT_EQ(Has(nm.output, hook), !shipped) << hook;
    }
    EXPECT_EQ(Has(ReadFile(binary), "ROVANE_FAKE_TIME"), !shipped);
    // The banner's date: the fake one (Sat Jan 01 00:00:00 2000) only where
    // there is a fake clock.
    const RunResult run = RunProgram(binary, {}, {}, tmp.path(), 946684800);
    EXPECT_EQ(Has(run.output, "Sat Jan 01 00:00:00 2000\n"), !shipped) << run.output;
  }
}

}  // namespace
}  // namespace rovane::test
