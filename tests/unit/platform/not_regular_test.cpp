// A name that should be an ordinary file but is a FIFO or a folder: every
// way the platform opens a file refuses it at once (a FIFO must not hang
// the run) and gives the real reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/result.h"
#include "platform/file.h"
#include "platform/raw_io.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

// The reason each way of opening `path` gives (0 when it opened).
std::vector<int> OpenErrors(const std::string& dir, const std::string& name) {
  std::vector<int> errs;
  for (OpenMode mode : {OpenMode::Read, OpenMode::Update, OpenMode::Truncate, OpenMode::Append}) {
    File f;
    errs.push_back(f.Open(dir + "/" + name, mode).error().reason);
  }
  const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  struct stat st;
  bool linked = false;
  const Expected<int> fd = OpenToReadAt(dirfd, name, st, linked);
  errs.push_back(fd.error().reason);
  if (fd) ::close(*fd);
  ::close(dirfd);
  return errs;
}

TEST(NotRegularFile, FifoAndFolderAreRefusedWithTheirOwnReason) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "BBSDATA.NET").c_str(), 0644), 0);
  test::MakeDirs(dir / "ROVANE.MID");
  EXPECT_EQ(OpenErrors(dir.path(), "BBSDATA.NET"), std::vector<int>(5, kNotRegularFile));
  EXPECT_EQ(OpenErrors(dir.path(), "ROVANE.MID"), std::vector<int>(5, EISDIR));
  EXPECT_EQ(ReasonText(kNotRegularFile), "not a regular file");
  EXPECT_EQ(ReasonText(EISDIR), "Is a directory");
}

}  // namespace
}  // namespace rovane
