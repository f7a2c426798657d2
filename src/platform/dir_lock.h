// One run per data directory: an exclusive flock on the directory itself,
// opened as a directory. The kernel drops it when the process ends, however
// it ends, so there is never a stale lock and no lock file to leave behind.
#pragma once

#include <string>

#include "platform/result.h"

namespace rovane {

enum class LockResult {
  Taken,        // this run holds the directory
  Busy,         // another run held it for the whole wait
  NoDirectory,  // nothing to lock: no directory has that name
};

class DirLock {
 public:
  DirLock() = default;
  ~DirLock();  // releases the lock
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

  // Takes the lock on `dir`, waiting up to `wait_seconds` for a run that
  // holds it; an error when it exists but cannot be opened or locked.
  Expected<LockResult> Take(const std::string& dir, int wait_seconds);
  void Release();

 private:
  int fd_ = -1;
};

// How long a run waits for the lock: ROVANE_LOCK_WAIT=<seconds> when it
// holds a number (tests shorten the wait with it), else 60.
int LockWaitSeconds();

}  // namespace rovane
