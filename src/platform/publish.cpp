#include "platform/publish.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/crash_point.h"
#include "platform/fault.h"

namespace rovane {
namespace {

// The file system does not offer this way at all.
bool Unsupported(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == EPERM; }

Published Fail() { return errno == EEXIST ? Published::Taken : Published::Failed; }

Published ByReservation(const std::string& from, const std::string& to) {
  crash::Point();
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Fail();
  crash::Point();
  ::close(fd);
  crash::Point();
  if (std::rename(from.c_str(), to.c_str()) == 0) return Published::Done;
  const int e = errno;
  crash::Point();
  ::unlink(to.c_str());  // only the empty reservation
  errno = e;
  return Published::Failed;
}

Published ByLink(const std::string& from, const std::string& to) {
  crash::Point();
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
    if (errno != EEXIST && Unsupported(errno)) return ByReservation(from, to);
    return Fail();
  }
  // Published; a hidden name that stays behind is cleared by the next run.
  crash::Point();
  ::unlinkat(AT_FDCWD, from.c_str(), 0);
  return Published::Done;
}

}  // namespace

Published PublishNoReplace(const std::string& from, const std::string& to, PublishWay first) {
  if (first == PublishWay::Reserve) return ByReservation(from, to);
  if (first == PublishWay::Link) return ByLink(from, to);
  crash::Point();
  if (fault::Hit(fault::Op::Rename)) {
    errno = EIO;
    return Published::Failed;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return Published::Done;
  }
  if (errno != EEXIST && Unsupported(errno)) return ByLink(from, to);
  return Fail();
}

std::string RunTempName(const std::string& what) {
  return ".rovane-" + what + "-" + std::to_string(::getpid());
}

bool IsRunTempName(const std::string& name, const std::string& what) {
  const std::string prefix = ".rovane-" + what + "-";
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace rovane
