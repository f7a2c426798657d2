#include "export/export_batch.h"

#include <cerrno>
#include <set>
#include <utility>

#include "platform/fs.h"
#include "platform/raw_io.h"
#include "platform/sync.h"

namespace rovane {
namespace {

// The batch's stored messages, data and names, on the disk.
bool SyncStored(const ExportBatch& b) {
  if (!Syncing()) return true;
  std::set<unsigned long long> synced;
  for (const MsgDir& d : b.dirs) {
    if (!d.handle.IsOpen()) continue;
    if (!FileSystemSyncs()) {
      if (!SyncDir(d.handle.fd())) return false;
      continue;
    }
    if (!synced.insert(FileSystemOf(d.handle.fd())).second) continue;
    if (!SyncFileSystem(d.handle.fd())) return false;
  }
  return true;
}

// The stored messages of `items` from `from` on go again; each directory
// is synced so that the removal holds.
void RemoveUnmarked(RunState& rs, const std::vector<ExportBatch::Item>& items, std::size_t from) {
  std::set<const MsgDir*> dirs;
  for (std::size_t i = from; i < items.size(); ++i) {
    const ExportBatch::Item& it = items[i];
    if (!UnlinkAt(it.dir->handle.fd(), it.name) && errno != ENOENT) {
      const int e = errno;
      Warn(rs, "Can't delete %s\n", it.dir->handle.PathOf(it.name).c_str());
      Reason(rs, it.dir->handle.PathOf(it.name), e);
      continue;
    }
    dirs.insert(it.dir);
  }
  for (const MsgDir* d : dirs) SyncDir(d->handle.fd());
}

void DropMarkedDirs(ExportBatch& b) {
  while (b.dirs.size() > 1) b.dirs.pop_front();
}

}  // namespace

void MarkBatch(RunState& rs, PassQueue& q, ExportBatch& b) {
  if (b.items.empty()) return;
  const std::vector<ExportBatch::Item> items = std::exchange(b.items, {});
  b.written.clear();
  const std::string queue = JoinPath(q.dir, q.own);
  if (!SyncStored(b)) {
    const int e = errno;
    RemoveUnmarked(rs, items, 0);
    DropMarkedDirs(b);
    Reason(rs, items.front().dir->dir, e);
    Die(rs, 255, "Can't write to %s\n", items.front().dir->handle.PathOf(items.front().name).c_str());
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (MarkConsumed(q.file, q.entries[items[i].entry])) continue;
    const int e = errno;
    RemoveUnmarked(rs, items, i);
    DropMarkedDirs(b);
    Reason(rs, q.work, e);
    Die(rs, 255, "Can't write to %s\n", queue.c_str());
  }
  DropMarkedDirs(b);
  if (Syncing() && !q.file.Sync()) {
    Reason(rs, q.work, errno);
    Die(rs, 255, "Can't write to %s\n", queue.c_str());
  }
}

}  // namespace rovane
