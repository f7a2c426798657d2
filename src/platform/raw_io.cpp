/*
 * Wraps the POSIX descriptor calls so that failures come back as errors built from errno.
 * Operations that change a file or directory pass a crash point, most of them ask for an injected
 * fault, and the power-cut model is told before the change, since it must keep the state from
 * before it. Both write entry points share one loop, and two of the opens share the check for a
 * regular file. A descriptor handed back belongs to the caller, who ends it with one of the two
 * closes.
 */
#include "platform/raw_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/power_cut.h"

namespace rovane {
namespace {

// Repeats an open that a signal interrupted, so callers never see EINTR. The mode 0666 counts only
// with O_CREAT, and the umask narrows it.
int OpenAt(int dirfd, const std::string& name, int flags) {
  for (;;) {
    const int fd = ::openat(dirfd, name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// A write that fails as a full disk does: half the bytes land.
Status InjectedShortWrite(int fd, const char* p, std::size_t n, std::int64_t at) {
  crash::Point();
  if (at < 0) {
    [[maybe_unused]] ssize_t r = ::write(fd, p, n / 2);
  } else {
    [[maybe_unused]] ssize_t r = ::pwrite(fd, p, n / 2, static_cast<off_t>(at));
  }
  // Set after the write, which may itself have changed errno.
  errno = ENOSPC;
  return ErrnoError();
}

// `at` < 0: at the current offset.
Status WritePieces(int fd, const void* src, std::size_t n, std::int64_t at) {
  // An empty write returns before the model or the fault hook is asked.
  if (n == 0) return {};
  const auto* p = static_cast<const char*>(src);
  power::BeforeFileChange(fd);
  if (fault::Hit(fault::Op::Write)) return InjectedShortWrite(fd, p, n, at);
  for (std::size_t done = 0; done < n;) {
    // With 4096-byte pieces, 10000 bytes go out as 4096, 4096 and 1808. After a short write the
    // next piece starts where that one ended.
    const std::size_t piece = std::min(n - done, kWritePiece);
    crash::Point();
    const ssize_t w = at < 0 ? ::write(fd, p + done, piece)
                             : ::pwrite(fd, p + done, piece, static_cast<off_t>(at + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return ErrnoError();
    }
    // No progress is turned into an error, as the loop would otherwise spin forever.
    if (w == 0) {
      errno = ENOSPC;
      return ErrnoError();
    }
    done += static_cast<std::size_t>(w);
  }
  return {};
}

}  // namespace

Expected<int> KeepIfRegular(int fd, struct stat& st, const std::string& file) {
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    // Kept before the close, which may overwrite errno.
    const int err = stated ? NotRegularErrno(st.st_mode) : errno;
    ::close(fd);
    return ErrorOf(file, err);
  }
  return fd;
}

Expected<int> OpenToReadAt(int dirfd, const std::string& name, struct stat& st, bool& linked) {
  crash::Point();
  if (fault::Hit(fault::Op::Open)) {
    errno = fault::Errno(fault::Op::Open, EIO);
    return ErrnoError(name);
  }
  // O_NONBLOCK does nothing to an ordinary file, and keeps the open of a
  // FIFO from waiting for a writer.
  const int flags = O_RDONLY | O_NONBLOCK;
  linked = false;
  int fd = OpenAt(dirfd, name, flags | O_NOFOLLOW);
  // O_NOFOLLOW refuses a link with ELOOP, which is how a link is noticed; the second open then
  // follows it.
  if (fd < 0 && errno == ELOOP) {
    linked = true;
    fd = OpenAt(dirfd, name, flags);
  }
  if (fd < 0) return ErrnoError(name);
  return KeepIfRegular(fd, st, name);
}

Status ReadFromStart(int fd, std::size_t size, std::string& out) {
  out.resize(size);
  const Expected<std::int64_t> got = ReadAt(fd, out.data(), size, 0);
  // Trims to what was read: if 100 bytes were asked for and 60 came, `out` holds 60. After an
  // error it is empty.
  out.resize(got ? static_cast<std::size_t>(*got) : 0);
  if (!got) return got.error();
  return {};
}

Expected<int> CreateAt(int dirfd, const std::string& name) {
  crash::Point();
  if (fault::Hit(fault::Op::Create)) {
    errno = fault::Errno(fault::Op::Create, EIO);
    return ErrnoError(name);
  }
  power::BeforeDirChange(dirfd, name.c_str());
  const int fd = OpenAt(dirfd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (fd < 0) return ErrnoError(name);
  return fd;
}

Expected<int> OpenToWriteAt(int dirfd, const std::string& name) {
  crash::Point();
  if (fault::Hit(fault::Op::Open)) {
    errno = EIO;
    return ErrnoError(name);
  }
  // Only this run's own hidden names are opened so: no link is followed,
  // and O_NONBLOCK makes a FIFO fail instead of wait; a folder cannot be
  // opened to be written.
  const int fd = OpenAt(dirfd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return ErrnoError(name);
  return fd;
}

Expected<int> OpenToAppend(const std::string& path) {
  crash::Point();
  if (fault::Hit(fault::Op::Create)) {
    errno = fault::Errno(fault::Op::Create, EIO);
    return ErrnoError(path);
  }
  struct stat st;
  const int fd = OpenAt(AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // A FIFO without a reader refuses a non-blocking open (ENXIO): it is
    // no regular file, and that is the reason to give.
    const int err = errno;
    // The stat may change errno, so the test and the result use the saved value.
    const bool fifo = err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    return ErrorOf(path, fifo ? kNotRegularFile : err);
  }
  // A FIFO that has a reader does open, and is turned away here.
  return KeepIfRegular(fd, st, path);
}

Status WriteAll(int fd, const void* src, std::size_t n) { return WritePieces(fd, src, n, -1); }

// `at` must not be negative, because that selects the current offset.
Status WriteAllAt(int fd, const void* src, std::size_t n, std::int64_t at) {
  return WritePieces(fd, src, n, at);
}

Expected<std::int64_t> ReadAt(int fd, void* dst, std::size_t n, std::int64_t at) {
  auto* p = static_cast<char*>(dst);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, p + got, n - got, static_cast<off_t>(at + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return ErrnoError();
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(got);
}

Status CloseFd(int fd) {
  crash::Point();
  // An injected failure still closes the descriptor, so none leaks, and a real close error is
  // reported ahead of it.
  const bool injected = fault::Hit(fault::Op::Flush);
  // The descriptor is gone after close whatever it says; never retried.
  if (::close(fd) != 0) return ErrnoError();
  if (!injected) return {};
  errno = EIO;
  return ErrnoError();
}

void CloseUnchecked(int fd) { ::close(fd); }

Status TruncateFd(int fd, std::int64_t size) {
  crash::Point();
  power::BeforeFileChange(fd);
  // A `size` beyond the end lengthens the file with zero bytes.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return ErrnoError();
  return {};
}

Status UnlinkAt(int dirfd, const std::string& name) {
  crash::Point();
  if (fault::Hit(fault::Op::Remove)) {
    errno = fault::Errno(fault::Op::Remove, EIO);
    return ErrnoError(name);
  }
  power::BeforeDirChange(dirfd, name.c_str());
  if (::unlinkat(dirfd, name.c_str(), 0) != 0) return ErrnoError(name);
  return {};
}

}  // namespace rovane
