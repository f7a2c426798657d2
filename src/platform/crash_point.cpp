/*
 * Counts calls to Point and kills the process when the count equals the armed number.
 */
#include "platform/crash_point.h"

#ifdef ROVANE_TEST_HOOKS
#include <csignal>

namespace rovane::crash {
namespace {
long armed = 0;
long seen = 0;
void (*before_kill)() = nullptr;
}  // namespace

void Arm(long nth) { armed = nth; }

void Point() {
  ++seen;
  if (armed <= 0 || seen != armed) return;
  if (before_kill) before_kill();
  // SIGKILL cannot be caught, so no destructor or buffer flush runs.
  std::raise(SIGKILL);
}

void BeforeKill(void (*action)()) { before_kill = action; }

long Count() { return seen; }

}  // namespace rovane::crash
#endif
