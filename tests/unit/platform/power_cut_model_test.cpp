// The power-cut model itself: what it gives back after a cut must be what
// the run made durable, whatever inode numbers the file system hands out.
#include "platform/power_cut.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace rovane {
namespace {

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void SyncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::_Exit(3);
  if (::fsync(fd) != 0) std::_Exit(3);
  ::close(fd);
}

// A file that was there before the run is removed, durably; a new file
// that gets its inode number is written, and its name made durable, its
// bytes not. After the cut the new file is there, empty: never the
// removed file's bytes back under its name. Run in a child, since the
// model stays on in the process that enables it; where the file system
// gave the number to no new file (exit 2) there is nothing to see.
TEST(PowerCutModel, ANewFileOnARemovedFilesInodeKeepsItsOwnBytes) {
  test::TempDir t;
  const std::string old_file = t / "old", new_file = t / "new";
  EXPECT_EXIT(
      {
        test::WriteFile(old_file, "removed");
        const ino_t old_ino = InodeOf(old_file);
        power::Enable(power::CutKind::Dropped, 1);
        power::BeforePathChange(old_file.c_str());
        if (::unlink(old_file.c_str()) != 0) std::_Exit(3);
        SyncPath(t.path());
        // The file system hands a freed inode number out again soon, not
        // always at once: a few tries, each file gone again durably.
        bool reused = false;
        for (int i = 0; i < 200 && !reused; ++i) {
          power::BeforePathChange(new_file.c_str());
          const int fd = ::open(new_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          if (fd < 0) std::_Exit(3);
          power::BeforeFileChange(fd);
          reused = InodeOf(new_file) == old_ino;
          if (reused) {
            if (::write(fd, "new bytes", 9) != 9) std::_Exit(3);
          }
          ::close(fd);
          if (!reused) {
            power::BeforePathChange(new_file.c_str());
            if (::unlink(new_file.c_str()) != 0) std::_Exit(3);
          }
          SyncPath(t.path());
        }
        if (!reused) std::_Exit(2);
        power::CutNow();
        std::_Exit(test::ReadFile(new_file).empty() ? 0 : 1);
      },
      [](int status) {
        return WIFEXITED(status) && WEXITSTATUS(status) != 1 && WEXITSTATUS(status) != 3;
      },
      "");
}

}  // namespace
}  // namespace rovane
