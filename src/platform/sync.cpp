#include "platform/sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/crash_point.h"
#include "platform/dir_handle.h"
#include "platform/fault.h"
#include "platform/writeback.h"

namespace rovane {
namespace {

bool syncing = true;
unsigned test_batch = 0;  // 0: the passes' own bounds

// A pass's batch of at most `bound` messages, as syncing and a test have it.
unsigned BatchOf(unsigned bound) { return syncing ? (test_batch != 0 ? test_batch : bound) : 1; }

// An injected failure of a sync reads as the disk's own would.
bool Injected() {
  if (!fault::Hit(fault::Op::Sync)) return false;
  errno = EIO;
  return true;
}

template <typename Call>
bool Retried(Call call) {
  for (;;) {
    if (call() == 0) return true;
    if (errno != EINTR) return false;
  }
}

// What every sync does first: with syncing off nothing more, a success;
// else a point where a crash test stops the run, and the failure a test
// injects. Nothing: the sync is to be made.
std::optional<Status> BeforeSync() {
  if (!syncing) return Status{};
  crash::Point();
  if (Injected()) return ErrnoError();
  return std::nullopt;
}

}  // namespace

void SetSyncing(bool on) { syncing = on; }
bool Syncing() { return syncing; }

unsigned SyncBatch() { return BatchOf(kSyncBatch); }
// The export's batch holds with syncing off too: its steps in order alone
// hold against a kill.
unsigned ExportSyncBatch() { return test_batch != 0 ? test_batch : kExportSyncBatch; }
#ifdef ROVANE_TEST_HOOKS
void SetSyncBatch(unsigned n) { test_batch = n > 0 ? n : 1; }
#endif

Status SyncData(int fd) {
  if (std::optional<Status> done = BeforeSync()) return *done;
#if defined(__linux__)
  if (!Retried([&] { return ::fdatasync(fd); })) return ErrnoError();
#else
  if (!Retried([&] { return ::fsync(fd); })) return ErrnoError();
#endif
  return {};
}

Status SyncDir(int dirfd) {
  if (std::optional<Status> done = BeforeSync()) return *done;
  // Some systems refuse to sync a directory opened read-only; there the
  // entries are as durable as they can be made.
  if (!Retried([&] { return ::fsync(dirfd); }) && errno != EINVAL && errno != EBADF) {
    return ErrnoError();
  }
  return {};
}

Status SyncDirOf(const std::string& dir) {
  if (!syncing) return {};
  DirHandle d;
  if (Status opened = d.Open(dir); !opened) return opened;
  if (Status synced = SyncDir(d.fd()); !synced) return ErrorOf(dir, synced.error().reason);
  return {};
}

bool FileSystemSyncs() {
#if defined(__linux__)
  return true;
#else
  return false;
#endif
}

Status SyncFileSystem(int fd) {
  if (std::optional<Status> done = BeforeSync()) return *done;
#if defined(__linux__)
  if (!Retried([&] { return ::syncfs(fd); })) return ErrnoError();
  return {};
#else
  (void)fd;
  errno = ENOSYS;
  return ErrnoError();
#endif
}

unsigned long long FileSystemOf(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? static_cast<unsigned long long>(st.st_dev) : 0;
}

Status SyncDataUnlessBatched(int fd) {
  if (!FileSystemSyncs()) return SyncData(fd);
  if (syncing) HintWriteback(fd);
  return {};
}

}  // namespace rovane
