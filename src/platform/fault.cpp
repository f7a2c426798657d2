#include "platform/fault.h"

#ifdef ROVANE_TEST_HOOKS
namespace rovane::fault {
namespace {
int armed[5] = {0, 0, 0, 0, 0};
}  // namespace

void FailNth(Op op, int nth) { armed[static_cast<int>(op)] = nth; }

void Reset() {
  for (int& a : armed) a = 0;
}

bool Hit(Op op) {
  int& a = armed[static_cast<int>(op)];
  if (a <= 0) return false;
  return --a == 0;
}

}  // namespace rovane::fault
#endif
