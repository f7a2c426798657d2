#include "export/export_batch.h"

#include <map>
#include <set>
#include <utility>

#include "core/packet_publish.h"
#include "formats/net_file.h"
#include "platform/file_ops.h"
#include "platform/open_files.h"
#include "platform/path.h"
#include "platform/raw_io.h"
#include "platform/side_by_side.h"
#include "platform/sync.h"

namespace rovane {
namespace {

// What the batch wrote on the disk: one sync of each file system, or of
// each directory where there is no such sync (each file was synced before
// it was closed). The queue's file system is synced too: the marks of the
// batch before are durable once the next batch starts to be numbered, and
// so is a returned packet in the data directory.
Status SyncStored(const ExportBatch& b, PassQueue& q, bool answers) {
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
  if (!FileSystemSyncs()) return answers ? SyncDirOf(q.dir) : Status();
  if (q.file.fd() < 0) return {};
  if (Status done = sync(q.file.fd()); !done) return done;
  q.marks.unsynced = false;
  return {};
}

void DropMarkedDirs(ExportBatch& b) {
  while (b.dirs.size() > 1) b.dirs.pop_front();
}

// The batch's staged files whose records are not on the disk go again
// (the next run would write them anew under the same names).
void RemoveUnrecorded(PassQueue& q, std::vector<ExportBatch::Item>& items,
                      const ExportBatch::Answers& answers) {
  for (ExportBatch::Item& it : items) {
    if (it.recorded || it.written.hidden.empty()) continue;
    // One left is overwritten when its message is written again.
    (void)UnlinkAt(it.dir->handle.fd(), it.written.hidden);
  }
  // One left is removed by the run that finishes the work file.
  if (!answers.staged.empty()) (void)RemoveFile(JoinPath(q.dir, answers.staged));
}

// "Can't write to <said>", the reason said for `why`: the run ends.
Step Fail(RunState& rs, ExportBatch& b, const std::string& said, const std::string& why,
          int errnum) {
  // Both texts are used before the drop: they may be a dropped directory's.
  Reason(rs, why, errnum);
  const std::string line = "Can't write to " + said + "\n";
  DropMarkedDirs(b);
  Warn(rs, "%s", line.c_str());
  return Step::kEnds;
}

// What a failing record or mark is said on: the marks log, or the queue.
std::string Said(const PassQueue& q, const Error& e) {
  return e.file == q.marks.path ? e.file : JoinPath(q.dir, q.own);
}

// The file a failure's reason is said for: its own, else `fallback`.
std::string WhyOf(const Error& e, const std::string& fallback) {
  return e.file.empty() ? fallback : e.file;
}

// Steps 3 and 4: a staged record for each message and email not recorded
// yet, appended in one write, and synced.
Status Record(PassQueue& q, std::vector<ExportBatch::Item>& items, ExportBatch::Answers& answers) {
  std::vector<LogRecord> records;
  for (std::size_t i = 0; i < answers.entries.size(); ++i) {
    const LogKind kind = i == 0 ? LogKind::FirstAnswer : LogKind::Answer;
    records.push_back({kind, static_cast<std::uint32_t>(answers.entries[i])});
  }
  for (ExportBatch::Item& it : items) {
    if (it.recorded || !it.name.empty()) continue;
    it.recorded = true;
    records.push_back({LogKind::Staged, static_cast<std::uint32_t>(it.entry)});
  }
  return StageRecords(q, records);
}

// Step 5 for the returned packet: under the first free packet name
// (`answered`). Where none is free it stays hidden, its emails out of this
// run, and the queue under its work name: the next run publishes it.
Step PublishAnswers(RunState& rs, PassQueue& q, ExportBatch& b, ExportBatch::Answers& answers,
                    bool& answered) {
  const Expected<std::optional<std::string>> name =
      PublishAsPacket(rs.listing, JoinPath(q.dir, answers.staged), q.dir);
  if (!name) return Fail(rs, b, q.dir, WhyOf(name.error(), q.dir), name.error().reason);
  answered = name->has_value();
  if (answered) return Step::kDone;
  for (const std::string& note : answers.notes) Warn(rs, "%s", note.c_str());
  MarkFailed(rs);
  q.answers_left = true;
  for (std::size_t i : answers.entries) q.entries.SetConsumed(i);
  return Step::kDone;
}

// Threads at most for step 5, and renames each at least: a few renames
// are not worth a thread.
constexpr std::size_t kNumberingThreads = 4;
constexpr std::size_t kRenamesPerThread = 64;

// Step 5: each staged file renamed to its number, the directories side
// by side (platform/side_by_side.h), each one's in order. A kill so leaves
// in each directory its first renames done, as one thread would, and the
// next run tells each staged message by its name alone; nothing of one
// directory's numbering touches another's. A directory stops at its first
// failure; the batch fails with the first failure in its order.
Step NumberAll(RunState& rs, ExportBatch& b, std::vector<ExportBatch::Item>& items) {
  std::vector<std::vector<ExportBatch::Item*>> dirs;
  std::map<const MsgDir*, std::size_t> place;
  std::size_t renames = 0;
  for (ExportBatch::Item& it : items) {
    if (!it.name.empty()) continue;  // numbered already
    const auto [at, added] = place.try_emplace(it.dir, dirs.size());
    if (added) dirs.emplace_back();
    dirs[at->second].push_back(&it);
    ++renames;
  }
  std::vector<Error> failed(dirs.size());
  std::vector<const ExportBatch::Item*> failing(dirs.size(), nullptr);
  const std::size_t threads = std::min(kNumberingThreads, renames / kRenamesPerThread);
  RunSideBySide(dirs.size(), std::max<std::size_t>(threads, 1), [&](std::size_t d) {
    for (ExportBatch::Item* it : dirs[d]) {
      const Expected<std::string> name = NumberWritten(*it->dir, it->written);
      if (!name) {
        failed[d] = name.error();
        failing[d] = it;
        return;
      }
      it->name = *name;
    }
  });
  const ExportBatch::Item* first = nullptr;
  std::size_t why = 0;
  for (std::size_t d = 0; d < dirs.size(); ++d) {
    if (failing[d] && (!first || failing[d] < first)) {
      first = failing[d];
      why = d;
    }
  }
  if (!first) return Step::kDone;
  return Fail(rs, b, MessagePath(*first->dir, first->dir->last), first->dir->dir,
              failed[why].reason);
}

}  // namespace

bool ExportBatch::Full() const {
  // Room kept for the queue, the configuration, the listing and the like.
  static const std::size_t open_room =
      OpenFilesAllowed() > 128 ? OpenFilesAllowed() - 64 : OpenFilesAllowed() / 2;
  return items.size() >= ExportSyncBatch() || dirs.size() >= open_room;
}

Step MarkBatch(RunState& rs, PassQueue& q, ExportBatch& b, bool leave_named) {
  const bool answering = !b.answers.entries.empty();
  if (b.items.empty() && !answering && (leave_named || b.named.empty())) return Step::kDone;
  // Only those left named by the call before: their names are durable.
  const bool names_durable = b.items.empty() && !answering;
  std::vector<ExportBatch::Item> items = std::exchange(b.named, {});
  for (ExportBatch::Item& it : b.items) items.push_back(std::move(it));
  b.items.clear();
  b.written.clear();
  ExportBatch::Answers answers = std::exchange(b.answers, {});
  const std::string queue = JoinPath(q.dir, q.own);
  bool unrecorded = answering;
  // Those left named by the call before are recorded already.
  for (const ExportBatch::Item& it : items) {
    unrecorded = unrecorded || (!it.recorded && it.name.empty());
  }
  if (unrecorded) {
    // The staged files' data and names first, then their records.
    if (Status synced = SyncStored(b, q, answering); !synced) {
      RemoveUnrecorded(q, items, answers);
      // Said as the first message's number-to-be, in its directory.
      const MsgDir* d = items.empty() ? nullptr : items.front().dir;
      const std::string said = d ? MessagePath(*d, d->last + 1) : queue;
      return Fail(rs, b, said, WhyOf(synced.error(), d ? d->dir : q.dir), synced.error().reason);
    }
    if (Status recorded = Record(q, items, answers); !recorded) {
      const Error& e = recorded.error();
      return Fail(rs, b, Said(q, e), WhyOf(e, q.marks.path), e.reason);
    }
  }
  // From here on nothing is removed: the next run numbers what is staged.
  if (NumberAll(rs, b, items) == Step::kEnds) return Step::kEnds;
  bool answered = false;
  if (answering && PublishAnswers(rs, q, b, answers, answered) == Step::kEnds) return Step::kEnds;
  if (Status synced = names_durable ? Status() : SyncStored(b, q, answered); !synced) {
    const ExportBatch::Item* it = items.empty() ? nullptr : &items.front();
    const std::string said = it ? it->dir->handle.PathOf(it->name) : q.dir;
    return Fail(rs, b, said, WhyOf(synced.error(), it ? it->dir->dir : q.dir),
                synced.error().reason);
  }
  if (leave_named && Syncing() && !answering) {
    for (const ExportBatch::Item& it : items) b.written.insert(it.entry);
    b.named = std::move(items);
    return Step::kDone;  // their directories stay open with them
  }
  std::vector<std::size_t> done;
  done.reserve(items.size() + answers.entries.size());
  for (const ExportBatch::Item& it : items) done.push_back(it.entry);
  if (answered) done.insert(done.end(), answers.entries.begin(), answers.entries.end());
  if (Status marked = MarkExported(q, done); !marked) {
    return Fail(rs, b, Said(q, marked.error()), marked.error().file, marked.error().reason);
  }
  DropMarkedDirs(b);
  // Where a file system is synced whole, the next batch's first sync (or
  // the end of the queue) makes these marks durable.
  if (const Status synced = Syncing() && !FileSystemSyncs() ? q.file.Sync() : Status(); !synced) {
    q.marks_unsynced = true;
    Reason(rs, q.work, synced.error().reason);
    Warn(rs, "Can't write to %s\n", queue.c_str());
    return Step::kEnds;
  }
  return Step::kDone;
}

std::vector<std::size_t> TakeNamed(PassQueue& q, ExportBatch& b) {
  std::vector<std::size_t> entries;
  for (const ExportBatch::Item& it : b.named) {
    q.entries.SetConsumed(it.entry);
    q.in_doubt.erase(it.entry);
    b.written.erase(it.entry);
    entries.push_back(it.entry);
  }
  b.named.clear();
  DropMarkedDirs(b);
  return entries;
}

}  // namespace rovane
