#include "platform/writeback.h"

#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace rovane {
namespace {

// Files written between two background syncs: a few per export batch.
constexpr unsigned kFilesPerWriteback = 512;

class Helper {
 public:
  Helper() = default;
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() {
    if (!started_) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    // The thread only syncs: once it ends, nothing of it is left to wait for.
    (void)::pthread_join(thread_, nullptr);
    // A descriptor only ever synced, never written through.
    (void)::close(fd_);
  }

  void Hint(int fd) {
    if (++files_ % kFilesPerWriteback != 0) return;
    if (fd_ < 0) {
      fd_ = ::dup(fd);  // its own, since `fd` may be closed before it runs
      if (fd_ < 0) return;
      const auto run = [](void* self) -> void* {
        static_cast<Helper*>(self)->Run();
        return nullptr;
      };
      if (::pthread_create(&thread_, nullptr, run, this) != 0) {
        // No thread: no early writeback, nothing else lost.
        (void)::close(fd_);
        fd_ = -1;
        return;
      }
      started_ = true;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      wanted_ = true;
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return wanted_ || stop_; });
      if (stop_) return;
      wanted_ = false;
      lock.unlock();
#if defined(__linux__)
      // Only an early start of the writeback: every file is made durable
      // by its writer's own checked sync.
      (void)::syncfs(fd_);
#endif
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  pthread_t thread_{};
  bool started_ = false;
  int fd_ = -1;
  unsigned files_ = 0;
  bool wanted_ = false;  // a sync asked for since the last began
  bool stop_ = false;
};

Helper helper;

}  // namespace

void HintWriteback(int fd) { helper.Hint(fd); }

}  // namespace rovane
