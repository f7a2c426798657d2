/*
 * Asks the three hook modules in turn, stopping at the first that is active.
 */
#include "platform/hooks_armed.h"

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/power_cut.h"

namespace rovane {

bool TestHookArmed() {
#ifdef ROVANE_TEST_HOOKS
  return crash::Armed() || fault::AnyPending() || power::Enabled();
#else
  return false;
#endif
}

}  // namespace rovane
