/*
 * Answers questions about a path from its file type, with a failed lookup giving false or an empty
 * text instead of an error.
 */
#include "platform/exists.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace fsys = std::filesystem;

namespace rovane {

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fsys::is_regular_file(fsys::path(path), ec);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, which is why a dangling link counts as existing here.
  return fsys::exists(fsys::symlink_status(fsys::path(path), ec));
}

std::string NotAFileKind(const std::string& path) {
  struct stat st;
  // Empty therefore does not prove that the file is there.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISCHR(st.st_mode)) return "a character device";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "no ordinary file";
}

}  // namespace rovane
