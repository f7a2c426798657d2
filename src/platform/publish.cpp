#include "platform/publish.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/power_cut.h"
#include "platform/file.h"
#include "platform/format.h"
#include "platform/fs.h"
#include "platform/run_names.h"
#include "platform/sync.h"

namespace rovane {
namespace {


// The file system does not offer this way at all.
bool Unsupported(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == EPERM; }

Published Fail() { return errno == EEXIST ? Published::Taken : Published::Failed; }

Published ByReservation(int dirfd, const std::string& from, const std::string& to) {
  crash::Point();
  power::BeforeDirChange(dirfd, to.c_str());
  const int fd =
      ::openat(dirfd, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Fail();
  crash::Point();
  ::close(fd);
  crash::Point();
  if (::renameat(dirfd, from.c_str(), dirfd, to.c_str()) == 0) return Published::Done;
  const int e = errno;
  crash::Point();
  power::BeforeDirChange(dirfd, to.c_str());
  ::unlinkat(dirfd, to.c_str(), 0);  // only the empty reservation
  errno = e;
  return Published::Failed;
}

Published ByLink(int dirfd, const std::string& from, const std::string& to) {
  crash::Point();
  power::BeforeDirChange(dirfd, to.c_str());
  if (::linkat(dirfd, from.c_str(), dirfd, to.c_str(), 0) != 0) {
    if (errno != EEXIST && Unsupported(errno)) return ByReservation(dirfd, from, to);
    return Fail();
  }
  // Published; a hidden name that stays behind is cleared by the next run.
  crash::Point();
  power::BeforeDirChange(dirfd, from.c_str());
  ::unlinkat(dirfd, from.c_str(), 0);
  return Published::Done;
}

}  // namespace

Published PublishNoReplaceAt(int dirfd, const std::string& from, const std::string& to,
                             PublishWay first) {
  if (first == PublishWay::Reserve) return ByReservation(dirfd, from, to);
  if (first == PublishWay::Link) return ByLink(dirfd, from, to);
  crash::Point();
  if (fault::Hit(fault::Op::Rename)) {
    errno = EIO;
    return Published::Failed;
  }
  power::BeforeDirChange(dirfd, from.c_str());
  power::BeforeDirChange(dirfd, to.c_str());
  if (::renameat2(dirfd, from.c_str(), dirfd, to.c_str(), RENAME_NOREPLACE) == 0) {
    return Published::Done;
  }
  if (errno != EEXIST && Unsupported(errno)) return ByLink(dirfd, from, to);
  return Fail();
}

int CreateUnnamedAt(int dirfd) {
  crash::Point();
  if (fault::Hit(fault::Op::Create)) {
    errno = fault::Errno(fault::Op::Create, EIO);
    return -1;
  }
  const int fd = ::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // Kernels and file systems without unnamed files say so in these ways.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
}

Published PublishUnnamedAt(int fd, int dirfd, const std::string& to) {
  crash::Point();
  if (fault::Hit(fault::Op::Rename)) {
    errno = EIO;
    return Published::Failed;
  }
  // Naming the descriptor itself is the shortest way, but needs a
  // privilege on most kernels; through /proc any process may link its own
  // unnamed file. The way that works is remembered.
  power::BeforeDirChange(dirfd, to.c_str());
  static bool by_descriptor = true;
  if (by_descriptor) {
    if (::linkat(fd, "", dirfd, to.c_str(), AT_EMPTY_PATH) == 0) return Published::Done;
    if (errno != ENOENT && errno != EPERM) return Fail();
    by_descriptor = false;
  }
  const std::string self = Format("/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, self.c_str(), dirfd, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return Published::Done;
  }
  if (errno == ENOENT) errno = EOPNOTSUPP;  // no /proc
  return Fail();
}

Published PublishNoReplace(const std::string& from, const std::string& to, PublishWay first) {
  return PublishNoReplaceAt(AT_FDCWD, from, to, first);
}

bool RenameNoReplace(const std::string& from, const std::string& to, Failure& error) {
  switch (PublishNoReplace(from, to)) {
    case Published::Done: return true;
    case Published::Taken: error = {"can't rename " + from + " to " + to, EEXIST}; break;
    case Published::Failed: error = {"can't rename " + from + " to " + to, errno}; break;
  }
  return false;
}

bool NameTaken(const std::string& dir, const std::string& name) {
  return PathExists(ResolveDir(JoinPath(dir, name)));
}

std::optional<std::string> FirstFreeName(const std::string& dir,
                                         const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!NameTaken(dir, name)) return name;
  }
  return std::nullopt;
}

std::optional<std::string> PublishUnderFreeName(const std::string& from, const std::string& dir,
                                                const std::vector<std::string>& names,
                                                Failure& error) {
  error = Failure{};
  for (const std::string& name : names) {
    if (NameTaken(dir, name)) continue;
    if (RenameNoReplace(from, JoinPath(dir, name), error)) return name;
    if (error.errnum != EEXIST) return std::nullopt;
    error = Failure{};  // taken since the look: the next name
  }
  return std::nullopt;
}

bool AnyNameFree(const std::string& dir, const std::vector<std::string>& names) {
  return FirstFreeName(dir, names).has_value();
}

std::optional<std::string> PublishNewFile(const std::string& dir, const char* kind,
                                          const std::string& bytes,
                                          const std::vector<std::string>& names, Failure& error) {
  error = Failure{};
  if (!AnyNameFree(dir, names)) return std::nullopt;
  const std::string tmp = JoinPath(dir, HiddenRunName(kind));
  File f;
  if (!f.Open(tmp, OpenMode::CreateNew)) {
    error = {"can't create " + tmp, errno};
    return std::nullopt;
  }
  bool ok = f.Write(bytes) && f.Flush() && f.Sync();
  int errnum = ok ? 0 : errno;
  if (!f.Close() && ok) {
    ok = false;
    errnum = errno;
  }
  std::optional<std::string> name;
  if (!ok) {
    error = {"can't write " + tmp, errnum};
  } else {
    name = PublishUnderFreeName(tmp, dir, names, error);
    DirHandle d;
    if (name && Syncing() && (!d.Open(dir) || !SyncDir(d.fd()))) {
      // Published, but maybe not for good: told as not done, so the
      // caller relies on nothing it stands for.
      error = {"can't sync " + dir, errno};
      return std::nullopt;
    }
  }
  if (!name) RemoveFile(tmp);
  return name;
}

}  // namespace rovane
