// What a caller may rely on when it reads a result: a value's error is
// empty (reason 0, which Reason prints nothing for), and an error is
// never read as a value.
#include "platform/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <variant>

namespace rovane {
namespace {

TEST(Expected, AValueHasAnEmptyErrorAndAnErrorHasNoValue) {
  const Expected<int> value = 5;
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 5);
  EXPECT_EQ(value.error().reason, 0);
  EXPECT_TRUE(value.error().file.empty());

  const Expected<int> failed = ErrorOf("ROVANE.DAT", EIO);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().file, "ROVANE.DAT");
  EXPECT_EQ(failed.error().reason, EIO);
  EXPECT_THROW((void)*failed, std::bad_variant_access);

  const Status done;
  EXPECT_TRUE(done);
  EXPECT_EQ(done.error().reason, 0);
  const Status not_done = ErrorOf("P1.NET", ENOSPC, "can't write P1.NET");
  EXPECT_FALSE(not_done);
  EXPECT_EQ(not_done.error().step, "can't write P1.NET");
  EXPECT_EQ(not_done.error().reason, ENOSPC);
}

}  // namespace
}  // namespace rovane
