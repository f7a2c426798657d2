// An area passed over names what failed with the system's reason, worded
// as every other reason is.
#include "core/area_trouble.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

namespace rovane {
namespace {

TEST(AreaTrouble, PassingOverNamesTheReasonAsEveryErrorDoes) {
  struct Case {
    int reason;
    const char* says;
  };
  for (const Case& c :
       {Case{EACCES, "Permission denied"}, Case{kNotRegularFile, "not a regular file"}}) {
    RunState rs;
    std::ostringstream out;
    rs.listing.out = &out;
    AreaEntry e;
    e.area = "ECHO_ONE";
    EXPECT_EQ(PassOverArea(rs, e, "Can't open directory fido/echo", c.reason), Step::kPassedOver);
    EXPECT_EQ(out.str(), "Can't open directory fido/echo: " + std::string(c.says) +
                             "; area ECHO_ONE passed over\n");
    EXPECT_TRUE(rs.listing.failed);
  }
}

}  // namespace
}  // namespace rovane
