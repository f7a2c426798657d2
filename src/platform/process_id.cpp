/*
 * Widens the pid to long, asking getpid anew each call.
 */
#include "platform/process_id.h"

#include <unistd.h>

namespace rovane {

long ProcessId() { return static_cast<long>(::getpid()); }

}  // namespace rovane
