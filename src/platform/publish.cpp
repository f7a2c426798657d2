#include "platform/publish.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/any_case.h"
#include "platform/crash_point.h"
#include "platform/exists.h"
#include "platform/fault.h"
#include "platform/file_ops.h"
#include "platform/path.h"
#include "platform/power_cut.h"
#include "platform/file.h"
#include "platform/run_names.h"
#include "platform/sync.h"

namespace rovane {
namespace {


// The file system does not offer this way at all.
bool Unsupported(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == EPERM; }

// What errno now tells of a publish that did not happen.
Expected<Published> Fail(const std::string& to) {
  if (errno == EEXIST) return Published::Taken;
  return ErrnoError(to);
}

Expected<Published> ByReservation(int dirfd, const std::string& from, const std::string& to) {
  crash::Point();
  power::BeforeDirChange(dirfd, to.c_str());
  const int fd =
      ::openat(dirfd, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(to);
  crash::Point();
  ::close(fd);
  crash::Point();
  if (::renameat(dirfd, from.c_str(), dirfd, to.c_str()) == 0) return Published::Done;
  const Error error = ErrnoError(from);
  crash::Point();
  power::BeforeDirChange(dirfd, to.c_str());
  ::unlinkat(dirfd, to.c_str(), 0);  // only the empty reservation
  return error;
}

Expected<Published> ByLink(int dirfd, const std::string& from, const std::string& to) {
  crash::Point();
  power::BeforeDirChange(dirfd, to.c_str());
  if (::linkat(dirfd, from.c_str(), dirfd, to.c_str(), 0) != 0) {
    if (errno != EEXIST && Unsupported(errno)) return ByReservation(dirfd, from, to);
    return Fail(from);
  }
  // Published; a hidden name that stays behind is cleared by the next run.
  crash::Point();
  power::BeforeDirChange(dirfd, from.c_str());
  ::unlinkat(dirfd, from.c_str(), 0);
  return Published::Done;
}

// Writes `bytes` into the open new file `f` and makes them durable; the
// error names the step.
Status WriteNew(File& f, const std::string& bytes) {
  Status ok = f.Write(bytes);
  if (ok) ok = f.Flush();
  if (ok) ok = SyncData(f.fd());  // flushed already: File::Sync would flush again
  if (Status closed = f.Close(); ok && !closed) ok = closed;
  if (!ok) return ErrorOf(f.path(), ok.error().reason, "can't write " + f.path());
  return {};
}

}  // namespace

Expected<Published> PublishNoReplaceAt(int dirfd, const std::string& from, const std::string& to,
                                       PublishWay first) {
  if (first == PublishWay::Reserve) return ByReservation(dirfd, from, to);
  if (first == PublishWay::Link) return ByLink(dirfd, from, to);
  crash::Point();
  if (fault::Hit(fault::Op::Rename)) {
    errno = EIO;
    return ErrnoError(from);
  }
  power::BeforeDirChange(dirfd, from.c_str());
  power::BeforeDirChange(dirfd, to.c_str());
  if (::renameat2(dirfd, from.c_str(), dirfd, to.c_str(), RENAME_NOREPLACE) == 0) {
    return Published::Done;
  }
  if (errno != EEXIST && Unsupported(errno)) return ByLink(dirfd, from, to);
  return Fail(from);
}

Expected<Published> PublishNoReplace(const std::string& from, const std::string& to,
                                     PublishWay first) {
  return PublishNoReplaceAt(AT_FDCWD, from, to, first);
}

Status RenameNoReplace(const std::string& from, const std::string& to) {
  const Expected<Published> p = PublishNoReplace(from, to);
  if (p && *p == Published::Done) return {};
  return ErrorOf(from, p ? EEXIST : p.error().reason, "can't rename " + from + " to " + to);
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

Expected<std::optional<std::string>> PublishUnderFreeName(const std::string& from,
                                                          const std::string& dir,
                                                          const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (NameTaken(dir, name)) continue;
    const Status renamed = RenameNoReplace(from, JoinPath(dir, name));
    if (renamed) return std::optional<std::string>(name);
    if (renamed.error().reason != EEXIST) return renamed.error();
    // taken since the look: the next name
  }
  return std::optional<std::string>();
}

bool AnyNameFree(const std::string& dir, const std::vector<std::string>& names) {
  return FirstFreeName(dir, names).has_value();
}

Expected<std::optional<std::string>> PublishNewFile(const std::string& dir, const char* kind,
                                                    const std::string& bytes,
                                                    const std::vector<std::string>& names) {
  if (!AnyNameFree(dir, names)) return std::optional<std::string>();
  const std::string tmp = JoinPath(dir, HiddenRunName(kind));
  File f;
  if (Status opened = f.Open(tmp, OpenMode::CreateNew); !opened) {
    return ErrorOf(tmp, opened.error().reason, "can't create " + tmp);
  }
  Expected<std::optional<std::string>> name = std::optional<std::string>();
  if (Status written = WriteNew(f, bytes); !written) {
    name = written.error();
  } else {
    name = PublishUnderFreeName(tmp, dir, names);
    if (Status synced = name && *name ? SyncDirOf(dir) : Status(); !synced) {
      // Published, but maybe not for good: told as not done, so the
      // caller relies on nothing it stands for.
      return ErrorOf(dir, synced.error().reason, "can't sync " + dir);
    }
  }
  // A temporary that cannot be removed stays hidden, read by no one, and a
  // later run removes it.
  if (!name || !*name) (void)RemoveFile(tmp);
  return name;
}

}  // namespace rovane
