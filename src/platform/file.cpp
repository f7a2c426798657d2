#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/crash_point.h"
#include "platform/failure.h"
#include "platform/fault.h"
#include "platform/power_cut.h"
#include "platform/raw_io.h"
#include "platform/sync.h"

namespace rovane {

File::File(File&& other) noexcept
    : fp_(std::exchange(other.fp_, nullptr)), path_(std::move(other.path_)), errno_(other.errno_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fp_) std::fclose(fp_);
    fp_ = std::exchange(other.fp_, nullptr);
    path_ = std::move(other.path_);
    errno_ = other.errno_;
  }
  return *this;
}

File::~File() {
  if (fp_) std::fclose(fp_);
}

bool File::Open(const std::string& path, OpenMode mode) {
  if (fp_) {
    std::fclose(fp_);
    fp_ = nullptr;
  }
  path_ = path;
  errno_ = 0;
  // Whatever writes never follows a symbolic link at the last component:
  // a link planted in the data directory must not redirect a packet, the
  // queue or the statistics to a file elsewhere.
  int flags = O_RDONLY;
  const char* m = "rb";
  switch (mode) {
    case OpenMode::Read: flags = O_RDONLY; m = "rb"; break;
    case OpenMode::Update: flags = O_RDWR | O_NOFOLLOW; m = "r+b"; break;
    case OpenMode::CreateNew: flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; m = "wb"; break;
    case OpenMode::Truncate: flags = O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW; m = "w+b"; break;
    case OpenMode::Append: flags = O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW; m = "a+b"; break;
  }
  const bool existing = mode == OpenMode::Read || mode == OpenMode::Update;
  crash::Point();
  if (fault::Hit(existing ? fault::Op::Open : fault::Op::Create)) {
    errno = EIO;
    return false;
  }
  // O_NONBLOCK: a FIFO named like a data file must not hang the open; the
  // type check below then refuses it. An ordinary file ignores the flag.
  if (flags & O_CREAT) power::BeforeDirChange(AT_FDCWD, path.c_str());
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  struct stat st;
  if (KeepIfRegular(fd, st) < 0) return false;
  fp_ = ::fdopen(fd, m);
  if (!fp_) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return fp_ != nullptr;
}

std::size_t File::Read(void* dst, std::size_t n) {
  if (!fp_ || n == 0) return 0;
  return std::fread(dst, 1, n, fp_);
}

bool File::Write(const void* src, std::size_t n) {
  if (!fp_) return false;
  if (n == 0) return true;
  power::BeforeFileChange(fileno(fp_));
  if (fault::Hit(fault::Op::Write)) {
    // A short write, as a full disk gives: half the bytes land.
    crash::Point();
    std::fwrite(src, 1, n / 2, fp_);
    errno = errno_ = ENOSPC;
    return false;
  }
  // What is longer than one piece reaches the file in several writes, and
  // a run can be stopped between them: each piece is a crash point.
  const auto* p = static_cast<const char*>(src);
  for (std::size_t done = 0; done < n;) {
    const std::size_t piece = std::min(n - done, kWritePiece);
    crash::Point();
    if (std::fwrite(p + done, 1, piece, fp_) != piece) {
      errno_ = errno;
      return false;
    }
    done += piece;
  }
  return true;
}

bool File::Seek(std::int64_t offset, int whence) {
  if (!fp_) return false;
  return fseeko(fp_, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t File::Tell() {
  if (!fp_) return -1;
  return static_cast<std::int64_t>(ftello(fp_));
}

std::int64_t File::Size() {
  if (!fp_) return -1;
  off_t here = ftello(fp_);
  if (here < 0 || fseeko(fp_, 0, SEEK_END) != 0) return -1;
  off_t end = ftello(fp_);
  if (fseeko(fp_, here, SEEK_SET) != 0) return -1;
  return static_cast<std::int64_t>(end);
}

bool File::Flush() {
  if (!fp_) return false;
  crash::Point();
  if (fault::Hit(fault::Op::Flush)) {
    errno = errno_ = EIO;
    return false;
  }
  if (std::fflush(fp_) == 0) return true;
  errno_ = errno;
  return false;
}

bool File::Sync() {
  if (!fp_) return false;
  if (std::fflush(fp_) != 0) {
    errno_ = errno;
    return false;
  }
  return SyncData(fileno(fp_));
}

std::int64_t File::ReadAt(void* dst, std::size_t n, std::int64_t at) {
  if (!fp_) return -1;
  return rovane::ReadAt(fileno(fp_), dst, n, at);
}

bool File::WriteAt(const void* src, std::size_t n, std::int64_t at) {
  if (!fp_) return false;
  return WriteAllAt(fileno(fp_), src, n, at);
}

std::int64_t File::SizeNow() {
  struct stat st;
  if (!fp_ || ::fstat(fileno(fp_), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool File::Truncate(std::int64_t size) {
  if (!fp_) return false;
  crash::Point();
  power::BeforeFileChange(fileno(fp_));
  if (std::fflush(fp_) != 0) return false;
  if (ftruncate(fileno(fp_), static_cast<off_t>(size)) != 0) return false;
  return fseeko(fp_, static_cast<off_t>(size), SEEK_SET) == 0;
}

bool File::Close() {
  if (!fp_) return false;
  crash::Point();
  bool ok = !std::ferror(fp_);
  int errnum = ok ? 0 : (errno_ != 0 ? errno_ : EIO);
  if (fault::Hit(fault::Op::Flush)) {
    ok = false;
    errnum = EIO;
  }
  if (std::fclose(fp_) != 0) {
    ok = false;
    errnum = errno;
  }
  fp_ = nullptr;
  if (!ok) errno = errnum;
  return ok;
}

bool File::error() const { return fp_ && std::ferror(fp_); }

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  File f;
  if (!f.Open(path, OpenMode::Read)) return false;
  std::int64_t size = f.Size();
  if (size < 0) return false;
  out.resize(static_cast<std::size_t>(size));
  std::size_t got = f.Read(out.data(), out.size());
  if (f.error()) return false;
  out.resize(got);
  return true;
}

}  // namespace rovane
