// Memory for a size a file gives: what no memory holds comes back as
// nothing, for the caller to say in its own words.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <limits>

#ifndef __has_feature
#define __has_feature(x) 0
#endif

namespace rovane {
namespace {

TEST(Memory, ASizeNoMemoryHoldsGivesNothing) {
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator ends the process on such a size";
#endif
  EXPECT_NE(AllocateOrNothing(0), nullptr);
  EXPECT_NE(AllocateOrNothing(68), nullptr);
  EXPECT_EQ(AllocateOrNothing(std::numeric_limits<std::size_t>::max() / 2), nullptr);
}

}  // namespace
}  // namespace rovane
