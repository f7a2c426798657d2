/*
 * Joins two lookups of one path, stat for the device and statvfs for the space; if either fails,
 * no Room comes back.
 */
#include "platform/room.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdlib>

namespace rovane {

Expected<Room> RoomOf(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return ErrnoError(dir);
  struct statvfs vfs;
  if (::statvfs(dir.c_str(), &vfs) != 0) return ErrnoError(dir);
  Room room;
  room.fs = static_cast<unsigned long long>(st.st_dev);
  // Widened before multiplying: 2000000 blocks of 4096 give 8192000000, past 32 bits.
  room.free = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
#ifdef ROVANE_TEST_HOOKS
  if (const char* fake = std::getenv("ROVANE_FAKE_FREE"); fake && *fake) {
    room.free = std::strtoull(fake, nullptr, 10);
  }
#endif
  return room;
}

}  // namespace rovane
