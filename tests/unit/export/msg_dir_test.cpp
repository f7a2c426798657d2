// New stored messages numbered after what the directory holds, each
// written whole under its staged name before it is numbered: nothing is
// ever overwritten, and no hidden file is left beside the messages.
#include "export/msg_dir.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace rovane {
namespace {

// Both staged under names of their own before either is numbered (a
// stale file under a staged name is taken over); a number taken since the
// scan is stepped over.
TEST(MsgDir, NumbersAfterTheHighestStepsOverTakenNamesAndLeavesNothingHidden) {
  test::TempDir t;
  test::WriteFile(t / "3.msg", "old");
  test::MakeDirs(t / "5.MSG");  // not a message, but its number is taken
  MsgDir d = ScanMsgDir(t.path());
  test::WriteFile(t / ".rovane-staged-1-1", "left by a stopped run");
  Unnumbered first = *WriteStaged(d, ".rovane-staged-1-0", "first");
  Unnumbered second = *WriteStaged(d, ".rovane-staged-1-1", "second");
  const Expected<std::string> one = NumberWritten(d, first);
  test::WriteFile(t / "6.msg", "since the scan");
  const Expected<std::string> two = NumberWritten(d, second);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(*one, "4.msg");
  EXPECT_EQ(*two, "7.msg");
  EXPECT_EQ(test::ReadFile(t / "4.msg"), "first");
  EXPECT_EQ(test::ReadFile(t / "6.msg"), "since the scan");
  EXPECT_EQ(test::ReadFile(t / "7.msg"), "second");
  EXPECT_EQ(test::NamesIn(t.path()), (std::set<std::string>{"3.msg", "4.msg", "5.MSG", "6.msg", "7.msg"}));
}

}  // namespace
}  // namespace rovane
