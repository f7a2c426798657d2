#include "platform/remove_many.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/power_cut.h"

namespace rovane {
namespace {

// Threads at most, and names each at least: a handful of removals is not
// worth a thread.
constexpr std::size_t kThreads = 4;
constexpr std::size_t kNamesPerThread = 16;

int RemoveOne(const NameToRemove& n) {
  if (::unlinkat(n.dirfd, n.name.c_str(), 0) == 0 || errno == ENOENT) return 0;
  return errno;
}

// The names left to remove, taken one at a time by every thread.
struct Work {
  const std::vector<NameToRemove>* names;
  const std::vector<std::size_t>* todo;
  std::vector<int>* reasons;
  std::atomic<std::size_t> next{0};

  void Run() {
    for (std::size_t k = next++; k < todo->size(); k = next++) {
      (*reasons)[(*todo)[k]] = RemoveOne((*names)[(*todo)[k]]);
    }
  }
  static void* Helper(void* self) {
    static_cast<Work*>(self)->Run();
    return nullptr;
  }
};

}  // namespace

std::vector<int> RemoveMany(const std::vector<NameToRemove>& names) {
  std::vector<int> reasons(names.size(), 0);
  std::vector<std::size_t> todo;
  todo.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    crash::Point();
    if (fault::Hit(fault::Op::Remove)) {
      reasons[i] = fault::Errno(fault::Op::Remove, EIO);
      continue;
    }
    power::BeforeDirChange(names[i].dirfd, names[i].name.c_str());
    todo.push_back(i);
  }
  Work work{&names, &todo, &reasons};
  pthread_t helpers[kThreads];
  std::size_t started = 0;
  const std::size_t wanted = std::min(kThreads, todo.size() / kNamesPerThread);
  // A thread that cannot be started leaves its share to the others.
  while (started + 1 < wanted &&
         ::pthread_create(&helpers[started], nullptr, Work::Helper, &work) == 0) {
    ++started;
  }
  work.Run();
  for (std::size_t t = 0; t < started; ++t) ::pthread_join(helpers[t], nullptr);
  return reasons;
}

}  // namespace rovane
