#include "platform/remove_many.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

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
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t k = next++; k < todo.size(); k = next++) {
      reasons[todo[k]] = RemoveOne(names[todo[k]]);
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min(kThreads, todo.size() / kNamesPerThread);
  for (std::size_t t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (...) {  // no thread: this one does the rest
      break;
    }
  }
  work();
  for (std::thread& h : helpers) h.join();
  return reasons;
}

}  // namespace rovane
