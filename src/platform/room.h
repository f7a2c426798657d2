// The room left on the file system that holds a directory, as this
// process may use it (what is kept for root does not count), for --check
// to compare with the mail that waits. The tests' build takes the free
// bytes from ROVANE_FAKE_FREE when it is set, as a full disk cannot be
// had on demand.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace rovane {

struct Room {
  unsigned long long fs = 0;  // which file system (its device)
  std::uint64_t free = 0;     // bytes
};

Expected<Room> RoomOf(const std::string& dir);

}  // namespace rovane
