#include "export/export_batch.h"

#include <cerrno>
#include <optional>
#include <set>
#include <utility>

#include "platform/fs.h"
#include "platform/raw_io.h"
#include "platform/sync.h"

namespace rovane {
namespace {

// What the batch wrote on the disk: one sync of each file system, or of
// each directory where there is no such sync (each file was synced before
// it was closed). The queue's file system is synced too: the marks of the
// batch before are durable once the next batch starts to be numbered.
Status SyncStored(const ExportBatch& b, PassQueue& q) {
  if (!Syncing()) return {};
  std::set<unsigned long long> synced;
  auto sync = [&](int fd) {
    if (!synced.insert(FileSystemOf(fd)).second) return Status();
    return SyncFileSystem(fd);
  };
  for (const MsgDir& d : b.dirs) {
    if (!d.handle.IsOpen()) continue;
    Status done = FileSystemSyncs() ? sync(d.handle.fd()) : SyncDir(d.handle.fd());
    if (!done) return done;
  }
  if (!FileSystemSyncs() || q.file.fd() < 0) return {};
  if (Status done = sync(q.file.fd()); !done) return done;
  q.marks.unsynced = false;
  return {};
}

// The stored messages of `items` from `from` on go again, numbered or
// still hidden; each directory is synced so that the removal holds.
void RemoveUnmarked(RunState& rs, std::vector<ExportBatch::Item>& items, std::size_t from) {
  std::set<const MsgDir*> dirs;
  for (std::size_t i = from; i < items.size(); ++i) {
    ExportBatch::Item& it = items[i];
    if (it.name.empty()) {
      DropUnnumbered(*it.dir, it.written);
      continue;
    }
    const std::string& name = it.name;
    if (Status removed = UnlinkAt(it.dir->handle.fd(), name);
        !removed && removed.error().reason != ENOENT) {
      Warn(rs, "Can't delete %s\n", it.dir->handle.PathOf(name).c_str());
      Reason(rs, it.dir->handle.PathOf(name), removed.error().reason);
      continue;
    }
    dirs.insert(it.dir);
  }
  for (const MsgDir* d : dirs) {
    const Status synced = SyncDir(d->handle.fd());
    if (synced) continue;
    // A cut may bring the removed messages back beside their unmarked
    // queue entries: the next run would write them a second time.
    Reason(rs, d->handle.path(), synced.error().reason);
    Warn(rs, "Can't sync %s\n", d->handle.path().c_str());
  }
}

void DropMarkedDirs(ExportBatch& b) {
  while (b.dirs.size() > 1) b.dirs.pop_front();
}

// The stored messages from `from` on go, and the run ends naming `said`.
[[noreturn]] void Fail(RunState& rs, ExportBatch& b, std::vector<ExportBatch::Item>& items,
                       std::size_t from, const std::string& said, const std::string& why,
                       int errnum) {
  RemoveUnmarked(rs, items, from);
  // Both texts are used before the drop: they may be a dropped directory's.
  Reason(rs, why, errnum);
  const std::string line = "Can't write to " + said + "\n";
  DropMarkedDirs(b);
  Die(rs, 255, "%s", line.c_str());
}

}  // namespace

// It calls itself once at most: for the items it numbered, with no hidden
// file left among them.
bool ExportBatch::Full() const {
  // Room kept for the queue, the configuration, the listing and the like.
  static const std::size_t open_room =
      OpenFilesAllowed() > 128 ? OpenFilesAllowed() - 64 : OpenFilesAllowed() / 2;
  return items.size() >= ExportSyncBatch() || items.size() + dirs.size() >= open_room;
}

void MarkBatch(RunState& rs, PassQueue& q, ExportBatch& b,  // NOLINT(misc-no-recursion)
               bool leave_named) {
  if (b.items.empty() && (leave_named || b.named.empty())) return;
  // Only those left named by the call before: their names are durable.
  const bool names_durable = b.items.empty();
  std::vector<ExportBatch::Item> items = std::exchange(b.named, {});
  for (ExportBatch::Item& it : b.items) items.push_back(std::move(it));
  b.items.clear();
  b.written.clear();
  const std::string queue = JoinPath(q.dir, q.own);
  bool hidden = false;
  for (const ExportBatch::Item& it : items) hidden = hidden || it.name.empty();
  if (hidden) {
    // The data first, then the numbers, then the names.
    if (Status synced = SyncStored(b, q); !synced) {
      const MsgDir& d = *items.front().dir;
      Fail(rs, b, items, 0, MessagePath(d, d.last + 1), d.dir, synced.error().reason);
    }
    std::size_t numbered = 0;
    int errnum = 0;
    for (; numbered < items.size(); ++numbered) {
      ExportBatch::Item& it = items[numbered];
      if (!it.name.empty()) continue;  // numbered already
      const Expected<std::string> name = NumberWritten(rs, *it.dir, it.written);
      if (!name) {
        errnum = name.error().reason;
        break;
      }
      it.name = *name;
    }
    if (numbered < items.size()) {
      // Those numbered so far are marked; the rest go, and the run ends.
      const std::string path = MessagePath(*items[numbered].dir, items[numbered].dir->last);
      RemoveUnmarked(rs, items, numbered);
      items.resize(numbered);
      b.items = std::move(items);
      MarkBatch(rs, q, b);
      DropMarkedDirs(b);
      Reason(rs, path, errnum);
      Die(rs, 255, "Can't write to %s\n", path.c_str());
    }
  }
  if (Status synced = names_durable ? Status() : SyncStored(b, q); !synced) {
    const MsgDir& d = *items.front().dir;
    Fail(rs, b, items, 0, d.handle.PathOf(items.front().name), d.dir, synced.error().reason);
  }
  if (leave_named && Syncing()) {
    for (const ExportBatch::Item& it : items) b.written.insert(it.entry);
    b.named = std::move(items);
    return;  // their directories stay open with them
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Status marked = MarkExported(q, items[i].entry);
    if (marked) continue;
    // The work file's or its marks log's own name, with its reason.
    const Error& e = marked.error();
    Fail(rs, b, items, i, e.file == q.marks.path ? e.file : queue, e.file, e.reason);
  }
  DropMarkedDirs(b);
  // Where a file system is synced whole, the next batch's first sync (or
  // the end of the queue) makes these marks durable.
  if (const Status synced = Syncing() && !FileSystemSyncs() ? q.file.Sync() : Status(); !synced) {
    q.marks_unsynced = true;
    Reason(rs, q.work, synced.error().reason);
    Die(rs, 255, "Can't write to %s\n", queue.c_str());
  }
}

std::vector<std::size_t> TakeNamed(PassQueue& q, ExportBatch& b) {
  std::vector<std::size_t> entries;
  for (const ExportBatch::Item& it : b.named) {
    q.entries[it.entry].header.msg_type = kMsgConsumed;
    b.written.erase(it.entry);
    entries.push_back(it.entry);
  }
  b.named.clear();
  DropMarkedDirs(b);
  return entries;
}

}  // namespace rovane
