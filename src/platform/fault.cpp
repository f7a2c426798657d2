/*
 * Keeps one countdown for each kind of operation: FailNth sets it, and the Hit that brings it to 0
 * is the one that fails.
 */
#include "platform/fault.h"

#include <iterator>

#ifdef ROVANE_TEST_HOOKS
namespace rovane::fault {
namespace {
// Sized by the last enumerator, so a kind added after List would index past the end.
int armed[static_cast<int>(Op::List) + 1] = {};
}  // namespace

void FailNth(Op op, int nth) { armed[static_cast<int>(op)] = nth; }

namespace {
// Reasons armed with FailNth(op, nth, errnum), by Op; 0: the usual one.
int reasons[std::size(armed)] = {};
}  // namespace

void FailNth(Op op, int nth, int errnum) {
  FailNth(op, nth);
  reasons[static_cast<int>(op)] = errnum;
}

int Errno(Op op, int usual) {
  const int r = reasons[static_cast<int>(op)];
  return r != 0 ? r : usual;
}

void Reset() {
  for (int& a : armed) a = 0;
  for (int& r : reasons) r = 0;
}

bool Hit(Op op) {
  int& a = armed[static_cast<int>(op)];
  if (a <= 0) return false;
  // Armed with 2, the first call leaves 1 and passes, the second leaves 0 and fails, and later
  // calls stop at the check above.
  return --a == 0;
}

bool Pending(Op op) { return armed[static_cast<int>(op)] > 0; }

bool AnyPending() {
  for (const int a : armed) {
    if (a > 0) return true;
  }
  return false;
}

}  // namespace rovane::fault
#endif
