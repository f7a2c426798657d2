// What a platform operation that failed tells its caller: a short text
// naming the step and the file ("can't rename <a> to <b>"), and the
// system's reason (errno) for the listing's standard error line.
#pragma once

#include <string>

namespace rovane {

struct Failure {
  std::string what;
  int errnum = 0;
};

}  // namespace rovane
