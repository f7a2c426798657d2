/*
 * Threads share one Work on the caller's stack and draw indexes from its atomic counter until it
 * reaches count; the caller draws too, then joins the started helpers before that Work goes away.
 */
#include "platform/side_by_side.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>

#include "platform/hooks_armed.h"

namespace rovane {
namespace {

constexpr std::size_t kMostThreads = 8;

// The tasks left, taken one at a time by every thread.
struct Work {
  std::size_t count;
  const std::function<void(std::size_t)>* task;
  std::atomic<std::size_t> next{0};

  void Run() {
    for (std::size_t k = next++; k < count; k = next++) (*task)(k);
  }
  static void* Helper(void* self) {
    static_cast<Work*>(self)->Run();
    return nullptr;
  }
};

}  // namespace

void RunSideBySide(std::size_t count, std::size_t threads,
                   const std::function<void(std::size_t)>& task) {
  Work work{count, &task};
  pthread_t helpers[kMostThreads];
  std::size_t started = 0;
  const std::size_t wanted = TestHookArmed() ? 1 : std::min({threads, count, kMostThreads});
  // The caller counts as one: 3 wanted starts 2 helpers, while 0 or 1 starts none and the caller
  // does it all.
  while (started + 1 < wanted &&
         ::pthread_create(&helpers[started], nullptr, Work::Helper, &work) == 0) {
    ++started;
  }
  work.Run();
  for (std::size_t t = 0; t < started; ++t) ::pthread_join(helpers[t], nullptr);
}

}  // namespace rovane
