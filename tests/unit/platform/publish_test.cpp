// Publishing a finished file without replacing anything: each way (the
// rename without replace and its two fallbacks) to a free name, to a taken
// name, and from a file that is not there.
#include "platform/publish.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace rovane {
namespace {

TEST(Publish, EveryWayPublishesOnlyToAFreeName) {
  for (PublishWay way : {PublishWay::Rename, PublishWay::Link, PublishWay::Reserve}) {
    SCOPED_TRACE(static_cast<int>(way));
    test::TempDir dir;
    const std::string tmp = dir / ".new", free = dir / "2.msg", taken = dir / "3.msg";
    test::WriteFile(tmp, "whole");
    test::WriteFile(taken, "theirs");

    EXPECT_EQ(PublishNoReplace(tmp, taken, way), Published::Taken);
    EXPECT_EQ(test::ReadFile(taken), "theirs");
    EXPECT_EQ(test::ReadFile(tmp), "whole");

    EXPECT_EQ(PublishNoReplace(tmp, free, way), Published::Done);
    EXPECT_EQ(test::ReadFile(free), "whole");
    EXPECT_FALSE(test::Exists(tmp));

    errno = 0;
    EXPECT_EQ(PublishNoReplace(tmp, dir / "4.msg", way), Published::Failed);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(test::Exists(dir / "4.msg"));  // no reservation left behind
  }
}

}  // namespace
}  // namespace rovane
