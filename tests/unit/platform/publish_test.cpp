// A finished file gets its public name without ever replacing a file.
#include "platform/publish.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "support/temp_dir.h"

namespace rovane {
namespace {

TEST(RenameNoReplace, NeverReplacesAFile) {
  test::TempDir t;
  test::WriteFile(t / ".new", "new");
  test::WriteFile(t / "P1.NET", "old");
  const Status taken = RenameNoReplace(t / ".new", t / "P1.NET");
  EXPECT_FALSE(taken);
  EXPECT_EQ(taken.error().reason, EEXIST);
  EXPECT_EQ(test::ReadFile(t / "P1.NET"), "old");
  EXPECT_EQ(test::ReadFile(t / ".new"), "new");
  const Status renamed = RenameNoReplace(t / ".new", t / "P2.NET");
  ASSERT_TRUE(renamed) << renamed.error().step;
  EXPECT_EQ(test::NamesIn(t.path()), (std::set<std::string>{"P1.NET", "P2.NET"}));
}

TEST(PublishUnderFreeName, SkipsNamesTakenInAnyCaseAndSaysWhenNoneIsLeft) {
  test::TempDir t;
  test::WriteFile(t / "p1.net", "old");
  test::MakeDirs(t / "P2.NET");  // anything with the name takes it
  test::WriteFile(t / ".new", "new");
  const std::vector<std::string> names = {"P1.NET", "P2.NET", "P3.NET"};
  const Expected<std::optional<std::string>> first = PublishUnderFreeName(t / ".new", t.path(), names);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "P3.NET");
  EXPECT_EQ(test::ReadFile(t / "P3.NET"), "new");
  test::WriteFile(t / ".newer", "newer");
  const Expected<std::optional<std::string>> none = PublishUnderFreeName(t / ".newer", t.path(), names);
  ASSERT_TRUE(none);  // every name taken is no error
  EXPECT_EQ(*none, std::nullopt);
  EXPECT_EQ(test::ReadFile(t / ".newer"), "newer");
}

// Each way (the rename without replace and its two fallbacks) to a free
// name, to a taken name, and from a file that is not there.
TEST(Publish, EveryWayPublishesOnlyToAFreeName) {
  for (PublishWay way : {PublishWay::Rename, PublishWay::Link, PublishWay::Reserve}) {
    SCOPED_TRACE(static_cast<int>(way));
    test::TempDir dir;
    const std::string tmp = dir / ".new", free = dir / "2.msg", taken = dir / "3.msg";
    test::WriteFile(tmp, "whole");
    test::WriteFile(taken, "theirs");

    EXPECT_EQ(*PublishNoReplace(tmp, taken, way), Published::Taken);
    EXPECT_EQ(test::ReadFile(taken), "theirs");
    EXPECT_EQ(test::ReadFile(tmp), "whole");

    EXPECT_EQ(*PublishNoReplace(tmp, free, way), Published::Done);
    EXPECT_EQ(test::ReadFile(free), "whole");
    EXPECT_FALSE(test::Exists(tmp));

    const Expected<Published> missing = PublishNoReplace(tmp, dir / "4.msg", way);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error().reason, ENOENT);
    EXPECT_FALSE(test::Exists(dir / "4.msg"));  // no reservation left behind
  }
}

}  // namespace
}  // namespace rovane
