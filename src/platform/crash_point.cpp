#include "platform/crash_point.h"

#ifdef ROVANE_TEST_HOOKS
#include <csignal>

namespace rovane::crash {
namespace {
long armed = 0;
long seen = 0;
}  // namespace

void Arm(long nth) { armed = nth; }

void Point() {
  ++seen;
  if (armed > 0 && seen == armed) std::raise(SIGKILL);
}

long Count() { return seen; }

}  // namespace rovane::crash
#endif
