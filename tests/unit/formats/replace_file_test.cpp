// A file rewritten through a temporary and a rename: the new bytes or,
// on any failure, the old file whole and nothing left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "formats/stored_names.h"
#include "platform/replace_file.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

namespace fsys = std::filesystem;

// Hidden files are listed too, so a temporary left behind would show. The order is unspecified, so
// the tests compare only directories that should hold a single name.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fsys::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  // Keeps a fault still armed at the end of one test from striking the next.
  void TearDown() override { fault::Reset(); }
  test::TempDir t_;
  std::string path_ = t_ / "2.MSG";
};

TEST_F(ReplaceFileTest, NewBytesSamePermissionsNoTemporaryLeft) {
  test::WriteFile(path_, "old contents");
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so permissions
  // that were not carried over would show.
  fsys::permissions(path_, fsys::perms::owner_read | fsys::perms::owner_write |
                               fsys::perms::group_read);
  const Status replaced = ReplaceFile(path_, std::string("new\0bytes", 9));
  ASSERT_TRUE(replaced) << replaced.error().step;
  EXPECT_EQ(test::ReadFile(path_), std::string("new\0bytes", 9));
  EXPECT_EQ(fsys::status(path_).permissions() & fsys::perms::all,
            fsys::perms::owner_read | fsys::perms::owner_write | fsys::perms::group_read);
  EXPECT_EQ(Names(t_.path()), std::vector<std::string>{"2.MSG"});
}

TEST_F(ReplaceFileTest, CreatesAMissingFile) {
  const Status replaced = ReplaceFile(t_ / "ROVANE.DAT", "stats");
  ASSERT_TRUE(replaced) << replaced.error().step;
  EXPECT_EQ(test::ReadFile(t_ / "ROVANE.DAT"), "stats");
  EXPECT_EQ(Names(t_.path()), std::vector<std::string>{"ROVANE.DAT"});
}

TEST_F(ReplaceFileTest, AFailureLeavesTheOriginalWhole) {
  const struct {
    fault::Op op;
    const char* what;
  } faults[] = {
      {fault::Op::Create, "can't create"},
      {fault::Op::Write, "can't write"},
      {fault::Op::Flush, "can't write"},  // the close
      {fault::Op::Rename, "can't rename"},
  };
  // The old file is 194 bytes and the new text 35, so neither a truncation nor an overwrite in
  // place could pass for the original.
  const std::string old = std::string(190, 'h') + "text";
  for (const auto& f : faults) {
    test::WriteFile(path_, old);
    // Armed only after the old file is written, so that the setup cannot use up the one failure.
    fault::FailNth(f.op, 1);
    const Status replaced = ReplaceFile(path_, "new contents, much longer than half");
    EXPECT_FALSE(replaced) << f.what;
    fault::Reset();
    const std::string& step = replaced.error().step;
    // A prefix test: rfind from position 0 can match only at the start, which leaves the rest of
    // the step's text open.
    EXPECT_EQ(step.rfind(f.what, 0), 0u) << step;
    EXPECT_EQ(test::ReadFile(path_), old) << f.what;
    EXPECT_EQ(Names(t_.path()), std::vector<std::string>{"2.MSG"}) << f.what;
    EXPECT_TRUE(FindStoredMessages(t_.path()).size() == 1) << f.what;
  }
}

}  // namespace
}  // namespace rovane
