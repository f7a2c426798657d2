/*
 * Takes an exclusive flock on a directory by trying without blocking until a deadline passes. The
 * descriptor moves into fd_ only once the lock is granted, so the other ways out of Take close it
 * or never had one. Closing that descriptor is what gives the lock up.
 */
#include "platform/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/crash_point.h"

namespace rovane {
namespace {

constexpr int kDefaultWait = 60;
constexpr auto kPoll = std::chrono::milliseconds(50);

}  // namespace

DirLock::~DirLock() { Release(); }

void DirLock::Release() {
  if (fd_ < 0) return;
  crash::Point();
  ::close(fd_);
  fd_ = -1;
}

Expected<LockResult> DirLock::Take(const std::string& dir, int wait_seconds) {
  Release();
  crash::Point();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return LockResult::NoDirectory;
  if (fd < 0) return ErrnoError(dir);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return LockResult::Taken;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const Error error = ErrnoError(dir);
      ::close(fd);
      return error;
    }
    // The deadline is tested after an attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return LockResult::Busy;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

int LockWaitSeconds() {
  const char* text = std::getenv("ROVANE_LOCK_WAIT");
  if (text == nullptr || *text == '\0') return kDefaultWait;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // The upper limit is one day in seconds: -5, 90000 and 12x fall back to 60, while 0 is kept.
  if (*end != '\0' || v < 0 || v > 86400) return kDefaultWait;
  return static_cast<int>(v);
}

}  // namespace rovane
