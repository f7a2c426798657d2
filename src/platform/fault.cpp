#include "platform/fault.h"

#ifdef ROVANE_TEST_HOOKS
namespace rovane::fault {
namespace {
int armed[static_cast<int>(Op::List) + 1] = {};
}  // namespace

void FailNth(Op op, int nth) { armed[static_cast<int>(op)] = nth; }

void Reset() {
  for (int& a : armed) a = 0;
}

bool Hit(Op op) {
  int& a = armed[static_cast<int>(op)];
  if (a <= 0) return false;
  if (--a == 0) return true;
  return false;
}

bool Pending(Op op) { return armed[static_cast<int>(op)] > 0; }

}  // namespace rovane::fault
#endif
