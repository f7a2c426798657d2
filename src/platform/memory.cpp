/*
 * Nothrow new turns a failed allocation into null; the bytes start uninitialised.
 */
#include "platform/memory.h"

#include <new>

namespace rovane {

std::unique_ptr<char[]> AllocateOrNothing(std::size_t n) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[n]);
}

}  // namespace rovane
