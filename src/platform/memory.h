// Memory asked for by a size that a file gives: nothing comes back where
// the system has none for it, so that a caller says so in its own words
// instead of the run ending on whatever allocation met it first.
#pragma once

#include <cstddef>
#include <memory>

namespace rovane {

// Room for `n` bytes, or null where it cannot be had.
std::unique_ptr<char[]> AllocateOrNothing(std::size_t n);

}  // namespace rovane
