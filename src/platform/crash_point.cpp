#include "platform/crash_point.h"

#ifdef ROVANE_TEST_HOOKS
#include <atomic>
#include <csignal>

namespace rovane::crash {
namespace {
long armed = 0;
// Counted by every thread (platform/side_by_side.h runs some steps in
// helpers while nothing is armed).
std::atomic<long> seen{0};
void (*before_kill)() = nullptr;
}  // namespace

void Arm(long nth) { armed = nth; }

void Point() {
  const long now = ++seen;
  if (armed <= 0 || now != armed) return;
  if (before_kill) before_kill();
  std::raise(SIGKILL);
}

void BeforeKill(void (*action)()) { before_kill = action; }

long Count() { return seen; }

bool Armed() { return armed > 0; }

}  // namespace rovane::crash
#endif
