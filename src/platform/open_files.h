// How many files this process may hold open at once (its descriptor
// limit), which a batch that keeps files open sizes itself by.
#pragma once

#include <cstddef>

namespace rovane {

// How many descriptors this process may hold open at once, the soft limit
// raised to the hard one the first time it is asked.
std::size_t OpenFilesAllowed();

}  // namespace rovane
