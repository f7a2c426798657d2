// What is at a path, asked each of the three ways and named when it is no
// ordinary file, and what the run's own user may do there: links followed
// except where a dangling one is asked about as a name.
#include "platform/exists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/access.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

namespace fsys = std::filesystem;

// Sets up one entry of each kind in a temporary directory and compares what the path queries
// answer, then checks the permission queries against directories and files with reduced owner
// rights. Links are followed to their target, so a link to a folder counts as a directory, while a
// dangling one is neither file nor directory yet still occupies its name. NotAFileKind gives an
// empty string for an ordinary file, a dangling link and a missing path alike, so it can't tell
// whether something exists.
TEST(Exists, EachWayOfAskingSeesItsOwnKind) {
  test::TempDir t;
  test::WriteFile(t / "file", "x");
  test::MakeDirs(t / "folder");
  fsys::create_symlink(t / "folder", t / "to_folder");
  fsys::create_symlink(t / "nowhere", t / "dangling");
  ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
  const struct {
    const char* name;
    bool file, dir, any;
    const char* not_a_file;
  } cases[] = {
      {"file", true, false, true, ""},
      {"folder", false, true, true, "a directory"},
      {"to_folder", false, true, true, "a directory"},
      {"dangling", false, false, true, ""},
      {"fifo", false, false, true, "a FIFO"},
      {"missing", false, false, false, ""},
  };
  for (const auto& c : cases) {
    const std::string p = t / c.name;
    EXPECT_EQ(FileExists(p), c.file) << c.name;
    EXPECT_EQ(IsDirectory(p), c.dir) << c.name;
    EXPECT_EQ(PathExists(p), c.any) << c.name;
    EXPECT_EQ(NotAFileKind(p), c.not_a_file) << c.name;
  }
}

TEST(Access, AsksAsTheRunsOwnUserAndCreatesNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may do all of it";
  test::TempDir t;
  test::MakeDirs(t / "open");
  test::MakeDirs(t / "write_only");
  test::MakeDirs(t / "read_only");
  test::WriteFile(t / "open/file", "x");
  test::WriteFile(t / "open/kept", "x");
  // Creating an entry takes write and search rights but not read. That is why the plain
  // CanCreateIn accepts this directory, while the call passing true, and CanListDir, refuse it.
  fsys::permissions(t / "write_only", fsys::perms::owner_write | fsys::perms::owner_exec);
  fsys::permissions(t / "read_only", fsys::perms::owner_read | fsys::perms::owner_exec);
  fsys::permissions(t / "open/kept", fsys::perms::owner_read);
  EXPECT_TRUE(CanCreateIn(t / "open", true));
  EXPECT_TRUE(CanCreateIn(t / "write_only"));
  EXPECT_FALSE(CanCreateIn(t / "write_only", true));
  EXPECT_FALSE(CanCreateIn(t / "read_only"));
  EXPECT_TRUE(CanListDir(t / "read_only"));
  EXPECT_FALSE(CanListDir(t / "write_only"));
  EXPECT_TRUE(CanWriteFile(t / "open/file"));
  EXPECT_FALSE(CanWriteFile(t / "open/kept"));
  EXPECT_FALSE(CanWriteFile(t / "open/missing"));
  // Neither the create checks nor the question about "missing" may leave an entry behind.
  EXPECT_EQ(test::NamesIn(t / "open"), (std::set<std::string>{"file", "kept"}));
  // Full owner rights come back so that the directories can be opened and removed during cleanup.
  fsys::permissions(t / "write_only", fsys::perms::owner_all);
  fsys::permissions(t / "read_only", fsys::perms::owner_all);
}

}  // namespace
}  // namespace rovane
