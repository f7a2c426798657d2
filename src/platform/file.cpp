/*
 * Wraps a stdio stream around a descriptor that is opened and checked first, so the open flags and
 * the file type are settled before any buffering. Apart from Open, the operations fail with EBADF
 * when no stream is open. Read, Write and Seek work through the stream's buffer, while ReadAt,
 * WriteAt and SizeNow go to the descriptor beneath it and pass over bytes still buffered. errno_
 * keeps the reason of a failed write or flush for Close, because the stream itself remembers only
 * that something failed.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/crash_point.h"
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

// With reason 0 the error is taken from errno as it is now, so the call must come before anything
// that could change errno.
Error File::Failed(int reason) const {
  return reason != 0 ? ErrorOf(path_, reason) : ErrnoError(path_);
}

Status File::Open(const std::string& path, OpenMode mode) {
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
  // fdopen neither creates nor truncates, whatever the mode letters say; the flags do that, and
  // `m` only has to agree with them.
  const char* m = "rb";
  switch (mode) {
    case OpenMode::Read: flags = O_RDONLY; m = "rb"; break;
    case OpenMode::ReadNoLink:
      flags = O_RDONLY | O_NOFOLLOW;
      m = "rb";
      break;
    case OpenMode::Update: flags = O_RDWR | O_NOFOLLOW; m = "r+b"; break;
    // O_EXCL makes the open fail when the name is taken, so an existing file is never overwritten
    // in this mode.
    case OpenMode::CreateNew: flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; m = "wb"; break;
    case OpenMode::Truncate: flags = O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW; m = "w+b"; break;
    case OpenMode::Append: flags = O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW; m = "a+b"; break;
  }
  const bool existing =
      mode == OpenMode::Read || mode == OpenMode::ReadNoLink || mode == OpenMode::Update;
  crash::Point();
  if (fault::Hit(existing ? fault::Op::Open : fault::Op::Create)) return Failed(EIO);
  // O_NONBLOCK: a FIFO named like a data file must not hang the open; the
  // type check below then refuses it. An ordinary file ignores the flag.
  if (flags & O_CREAT) power::BeforeDirChange(AT_FDCWD, path.c_str());
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Failed();
  struct stat st;
  if (Expected<int> kept = KeepIfRegular(fd, st, path); !kept) return kept.error();
  fp_ = ::fdopen(fd, m);
  if (!fp_) {
    // Built before the close, which could replace errno.
    const Error error = Failed();
    ::close(fd);
    return error;
  }
  return {};
}

Expected<std::size_t> File::Read(void* dst, std::size_t n) {
  if (!fp_) return Failed(EBADF);
  if (n == 0) return std::size_t{0};
  const std::size_t got = std::fread(dst, 1, n, fp_);
  // A short count alone is the end of the file, not an error; the caller sees it as a result
  // smaller than n.
  if (got < n && std::ferror(fp_)) return Failed();
  return got;
}

Status File::Write(const void* src, std::size_t n) {
  if (!fp_) return Failed(EBADF);
  if (n == 0) return {};
  power::BeforeFileChange(fileno(fp_));
  if (fault::Hit(fault::Op::Write)) {
    // A short write, as a full disk gives: half the bytes land.
    crash::Point();
    std::fwrite(src, 1, n / 2, fp_);
    errno_ = ENOSPC;
    return Failed(ENOSPC);
  }
  // What is longer than one piece reaches the file in several writes, and
  // a run can be stopped between them: each piece is a crash point.
  const auto* p = static_cast<const char*>(src);
  for (std::size_t done = 0; done < n;) {
    const std::size_t piece = std::min(n - done, kWritePiece);
    crash::Point();
    if (std::fwrite(p + done, 1, piece, fp_) != piece) {
      // Kept for Close, which may run long after errno has been overwritten.
      errno_ = errno;
      return Failed();
    }
    done += piece;
  }
  return {};
}

Status File::Seek(std::int64_t offset, int whence) {
  if (!fp_) return Failed(EBADF);
  if (fseeko(fp_, static_cast<off_t>(offset), whence) != 0) return Failed();
  return {};
}

Expected<std::int64_t> File::Tell() {
  if (!fp_) return Failed(EBADF);
  const off_t here = ftello(fp_);
  if (here < 0) return Failed();
  return static_cast<std::int64_t>(here);
}

Expected<std::int64_t> File::Size() {
  if (!fp_) return Failed(EBADF);
  // The position is saved and put back, so a caller in the middle of reading is not disturbed.
  // Seeking to the end counts buffered bytes too: after 10 unflushed bytes in a new file, Size
  // gives 10 where SizeNow can still give 0.
  off_t here = ftello(fp_);
  if (here < 0 || fseeko(fp_, 0, SEEK_END) != 0) return Failed();
  off_t end = ftello(fp_);
  if (end < 0 || fseeko(fp_, here, SEEK_SET) != 0) return Failed();
  return static_cast<std::int64_t>(end);
}

Status File::Flush() {
  if (!fp_) return Failed(EBADF);
  crash::Point();
  if (fault::Hit(fault::Op::Flush)) {
    errno_ = EIO;
    return Failed(EIO);
  }
  if (std::fflush(fp_) == 0) return {};
  errno_ = errno;
  return Failed();
}

Status File::Sync() {
  if (!fp_) return Failed(EBADF);
  // Bytes still in the stream's buffer are unknown to the kernel, so they must be handed over
  // before the descriptor is synced.
  if (std::fflush(fp_) != 0) {
    errno_ = errno;
    return Failed();
  }
  if (Status synced = SyncData(fileno(fp_)); !synced) return Failed(synced.error().reason);
  return {};
}

Expected<std::int64_t> File::ReadAt(void* dst, std::size_t n, std::int64_t at) {
  if (!fp_) return Failed(EBADF);
  Expected<std::int64_t> got = rovane::ReadAt(fileno(fp_), dst, n, at);
  if (!got) return Failed(got.error().reason);
  return got;
}

Status File::WriteAt(const void* src, std::size_t n, std::int64_t at) {
  if (!fp_) return Failed(EBADF);
  if (Status wrote = WriteAllAt(fileno(fp_), src, n, at); !wrote) {
    return Failed(wrote.error().reason);
  }
  return {};
}

Expected<std::int64_t> File::SizeNow() {
  if (!fp_) return Failed(EBADF);
  struct stat st;
  if (::fstat(fileno(fp_), &st) != 0) return Failed();
  return static_cast<std::int64_t>(st.st_size);
}

Status File::Truncate(std::int64_t size) {
  if (!fp_) return Failed(EBADF);
  crash::Point();
  power::BeforeFileChange(fileno(fp_));
  // Buffered bytes go out before the cut; written afterwards, they could lengthen the file again.
  if (std::fflush(fp_) != 0) return Failed();
  if (ftruncate(fileno(fp_), static_cast<off_t>(size)) != 0) return Failed();
  // ftruncate does not move the position. Left beyond the new end, the next write would leave a
  // gap of zeros.
  if (fseeko(fp_, static_cast<off_t>(size), SEEK_SET) != 0) return Failed();
  return {};
}

Status File::Close() {
  if (!fp_) return Failed(EBADF);
  crash::Point();
  // Has to be read before fclose, after which the stream may not be touched. The flag may also
  // come from a failed read, which stores nothing in errno_, and then EIO stands in.
  bool ok = !std::ferror(fp_);
  int errnum = ok ? 0 : (errno_ != 0 ? errno_ : EIO);
  if (fault::Hit(fault::Op::Flush)) {
    ok = false;
    errnum = EIO;
  }
  // fclose writes out what is still buffered, so a full disk may show only here, after every Write
  // has succeeded. Its reason replaces an earlier one.
  if (std::fclose(fp_) != 0) {
    ok = false;
    errnum = errno;
  }
  // The stream is gone even when fclose fails, so clearing the pointer keeps the destructor from
  // closing it twice.
  fp_ = nullptr;
  if (ok) return {};
  return Failed(errnum);
}

Status ReadWholeFile(const std::string& path, std::string& out, OpenMode mode) {
  out.clear();
  File f;
  if (Status opened = f.Open(path, mode); !opened) return opened;
  const Expected<std::int64_t> size = f.Size();
  if (!size) return size.error();
  out.resize(static_cast<std::size_t>(*size));
  const Expected<std::size_t> got = f.Read(out.data(), out.size());
  if (!got) return got.error();
  // A file that shrank after its size was taken gives fewer bytes, and the zeros from the first
  // resize are cut off. Bytes added after that moment are not read.
  out.resize(*got);
  return {};
}

}  // namespace rovane
