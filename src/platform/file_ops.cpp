/*
 * Removes or resizes a file by path, first passing the crash point and letting the power-cut model
 * record the state that is about to change.
 */
#include "platform/file_ops.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/power_cut.h"

namespace fsys = std::filesystem;

namespace rovane {

Status RemoveFile(const std::string& path) {
  crash::Point();
  if (fault::Hit(fault::Op::Remove)) {
    // ErrnoError is given only the path, so the injected reason has to be in errno first.
    errno = fault::Errno(fault::Op::Remove, EIO);
    return ErrnoError(path);
  }
  power::BeforeDirChange(AT_FDCWD, path.c_str());
  if (std::remove(path.c_str()) != 0) return ErrnoError(path);
  return {};
}

Status TruncateFile(const std::string& path, std::int64_t size) {
  crash::Point();
  power::BeforePathChange(path.c_str());
  std::error_code ec;
  fsys::resize_file(fsys::path(path), static_cast<std::uintmax_t>(size), ec);
  if (ec) return ErrorOf(path, ec.value());
  return {};
}

}  // namespace rovane
