/*
 * Works out the descriptor limit once, in a static's initialiser, and repeats that answer
 * afterwards.
 */
#include "platform/open_files.h"

#include <sys/resource.h>

namespace rovane {

std::size_t OpenFilesAllowed() {
  static const std::size_t allowed = [] {
    struct rlimit r;
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return std::size_t{256};
    if (r.rlim_cur != r.rlim_max) {
      struct rlimit raised = r;
      raised.rlim_cur = r.rlim_max;
      if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) r = raised;
    }
    // An unlimited setting becomes 1,048,576, a finite number a batch can size itself by.
    return r.rlim_cur == RLIM_INFINITY ? std::size_t{1} << 20
                                       : static_cast<std::size_t>(r.rlim_cur);
  }();
  return allowed;
}

}  // namespace rovane
