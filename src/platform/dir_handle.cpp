/*
 * Holds a directory by descriptor and reads its entries with getdents64, so that names are
 * resolved against the open directory rather than a path. The object owns the descriptor: a move
 * leaves -1 behind, and Open closes the old one first. Open must succeed before List can read
 * anything. A listing that fails is returned as an error and also kept in a record shared by the
 * whole process, which TakeUnreadDirs empties and ForgetUnreadDir trims by path.
 */
#include "platform/dir_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/fault.h"
#include "platform/path.h"

namespace rovane {
namespace {

// Enough for a few hundred names per call; a directory of thousands of
// messages is read in a few calls.
constexpr std::size_t kListBuffer = std::size_t{64} * 1024;

// Each test stops at the terminator, so a short name is not read past its end; "..a" has 'a' at
// n[2] and is kept.
bool IsDotOrDotDot(const char* n) {
  return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

NameEntry EntryOf(int dirfd, const char* name, unsigned char type) {
  NameEntry e{name, type == DT_REG, type == DT_DIR};
  // Links are followed by the lookup, since its flags are 0. When it fails, as for a dangling
  // link, both flags stay false and the entry is still listed.
  if (type == DT_LNK || type == DT_UNKNOWN) {
    struct stat st;
    if (::fstatat(dirfd, name, &st, 0) == 0) {
      e.file = S_ISREG(st.st_mode);
      e.dir = S_ISDIR(st.st_mode);
    }
  }
  return e;
}

}  // namespace

DirHandle::DirHandle(DirHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), read_(other.read_) {}

DirHandle& DirHandle::operator=(DirHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    read_ = other.read_;
  }
  return *this;
}

DirHandle::~DirHandle() {
  if (fd_ >= 0) ::close(fd_);
}

Status DirHandle::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  read_ = false;
  // On failure fd_ is left at -1, so IsOpen() is false, while path_ still names the directory for
  // later messages.
  fd_ = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return ErrnoError(path);
  return {};
}

std::string DirHandle::PathOf(std::string_view name) const {
  return JoinPath(path_, std::string(name));
}

bool DirHandle::SameAs(const DirHandle& other) const {
  struct stat a, b;
  if (fd_ < 0 || other.fd_ < 0 || ::fstat(fd_, &a) != 0 || ::fstat(other.fd_, &b) != 0) {
    return false;
  }
  // An inode number is unique only within its device, so both must agree.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {

std::vector<Error>& UnreadDirs() {
  static std::vector<Error> dirs;
  return dirs;
}

// The error for errno now, remembered for the end of the run.
Error ListFailed(const std::string& path) {
  // Saved first, because the string and vector work below may change errno.
  const int err = errno;
  std::vector<Error>& dirs = UnreadDirs();
  const std::string key = path.empty() ? "." : path;
  if (std::none_of(dirs.begin(), dirs.end(), [&](const Error& d) { return d.file == key; }))
    dirs.push_back(ErrorOf(key, err));
  // The caller gets the path as it was given, even when empty; only the record uses ".".
  return ErrorOf(path, err);
}

}  // namespace

std::vector<Error> TakeUnreadDirs() { return std::exchange(UnreadDirs(), {}); }

void ForgetUnreadDir(const std::string& path) {
  const std::string key = path.empty() ? "." : path;
  std::erase_if(UnreadDirs(), [&](const Error& d) { return d.file == key; });
}

Status DirHandle::List(std::vector<NameEntry>& out) const {
  out.clear();
  if (fd_ < 0) return ErrorOf(path_, EBADF);
  if (fault::Hit(fault::Op::List)) {
    errno = EIO;
    return ListFailed(path_);
  }
  // getdents64 moves the descriptor's offset, so without this rewind a second listing would start
  // at the end and come back empty.
  if (read_ && ::lseek(fd_, 0, SEEK_SET) != 0) return ListFailed(path_);
  read_ = true;
  // Held as 8-byte words: the records the kernel writes are aligned so.
  const auto buf = std::make_unique_for_overwrite<std::uint64_t[]>(kListBuffer / sizeof(std::uint64_t));
  char* const bytes = reinterpret_cast<char*>(buf.get());
  for (;;) {
    const ssize_t got = ::getdents64(fd_, bytes, kListBuffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ListFailed(path_);
    }
    // Zero bytes means the end of the directory; it is the only successful way out of the loop.
    if (got == 0) return {};
    for (ssize_t at = 0; at < got;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(bytes + at);
      // Records vary in length, so each one tells where the next begins. Stepping on before the
      // skip below keeps "." from being read again and again.
      at += d->d_reclen;
      if (IsDotOrDotDot(d->d_name)) continue;
      out.push_back(EntryOf(fd_, d->d_name, d->d_type));
    }
  }
}

Status DirHandle::OpenAndList(const std::string& path, std::vector<NameEntry>& out) {
  if (Status opened = Open(path); !opened) {
    out.clear();
    return opened;
  }
  return List(out);
}

std::vector<NameEntry> ListNames(const std::string& dir) {
  std::vector<NameEntry> names;
  DirHandle d;
  // A listing that breaks off midway leaves the entries read so far in `names`; they are dropped
  // so that a partial list is not taken for a whole one.
  if (!d.Open(dir) || !d.List(names)) names.clear();
  return names;
}

}  // namespace rovane
