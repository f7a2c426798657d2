// The id of this process, which tells the lines of two runs apart in one
// log.
#pragma once

namespace rovane {

long ProcessId();

}  // namespace rovane
