#include "export/pass_queue.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>

#include "platform/ascii.h"
#include "platform/fs.h"
#include "platform/publish.h"
#include "platform/sync.h"

namespace rovane {
namespace {

constexpr std::string_view kWorkPrefix = ".rovane-";

std::string OwnPath(const PassQueue& q) { return JoinPath(q.dir, q.own); }

void BuildIndex(PassQueue& q) {
  q.posts.clear();
  q.new_posts.clear();
  q.mail.clear();
  for (std::size_t i = 0; i < q.entries.size(); ++i) {
    const Route r = QueueRoute(q.entries[i], q.node);
    if (r.kind == RouteKind::Post) q.posts[r.sub_type].push_back(i);
    if (r.kind == RouteKind::NewPost && r.sub_text) q.new_posts[*r.sub_text].push_back(i);
    if (r.kind == RouteKind::Mail) q.mail.push_back(i);
  }
}

// The messages indexed under `r`, in queue order.
const std::vector<std::size_t>& Indexed(const PassQueue& q, const Route& r) {
  static const std::vector<std::size_t> none;
  if (r.kind == RouteKind::Mail) return q.mail;
  if (r.kind == RouteKind::Post) {
    if (auto it = q.posts.find(r.sub_type); it != q.posts.end()) return it->second;
  }
  if (r.kind == RouteKind::NewPost && r.sub_text) {
    if (auto it = q.new_posts.find(*r.sub_text); it != q.new_posts.end()) return it->second;
  }
  return none;
}

[[noreturn]] void CantRead(RunState& rs, const PassQueue& q, const Error& error) {
  Reason(rs, q.work, error.reason);
  Die(rs, 255, "Can't read %s\n", OwnPath(q).c_str());
}

// The work file back under the queue's own name, unless something has
// that name now: then the next run finishes the work file first.
void PutBack(RunState& rs, PassQueue& q) {
  if (FindNameInDir(q.dir, q.own)) return;
  if (const Expected<Published> p = PublishNoReplace(q.work, OwnPath(q)); !p) {
    Reason(rs, q.work, p.error().reason);
    Warn(rs, "Can't rename %s to %s\n", q.work.c_str(), OwnPath(q).c_str());
    rs.failed = true;
  }
}

// Closes the work file; a failure is reported, and false.
bool CloseWork(RunState& rs, PassQueue& q) {
  Status closed = q.marks.file.IsOpen() ? q.marks.file.Close() : Status();
  if (!closed) {
    Reason(rs, closed.error());
    Warn(rs, "Can't write to %s\n", q.marks.path.c_str());
    rs.failed = true;
  }
  if (!q.file.IsOpen()) return true;
  closed = q.file.Close();
  if (closed) return true;
  Reason(rs, q.work, closed.error().reason);
  Warn(rs, "Can't write to %s\n", OwnPath(q).c_str());
  rs.failed = true;
  return false;
}

// The marks written to the open work file, and to its log, on the disk.
Status SyncMarks(PassQueue& q) {
  if (!q.file.IsOpen() || !Syncing()) return {};
  if (!q.marks.unsynced) return q.file.Sync();
  if (Status synced = SyncFileSystem(q.file.fd()); !synced) return synced;
  q.marks.unsynced = false;
  return {};
}

// The marks of the log read back for a work file an earlier run left: what
// they name is consumed, as if marked in the work file.
void LoadMarks(RunState& rs, PassQueue& q) {
  const Expected<std::vector<std::int64_t>> offsets = ReadMarksLog(q.marks);
  if (!offsets) {
    Reason(rs, offsets.error());
    Die(rs, 255, "Can't read %s\n", q.marks.path.c_str());
  }
  for (std::int64_t at : *offsets) {
    const auto it = std::lower_bound(q.entries.begin(), q.entries.end(), at,
                                     [](const QueueEntry& e, std::int64_t o) { return e.offset < o; });
    if (it == q.entries.end() || it->offset != at || it->consumed()) continue;
    it->header.msg_type = kMsgConsumed;
    q.logged.push_back(static_cast<std::size_t>(it - q.entries.begin()));
  }
}

// A log left beside the work name of `node`'s queue (by a run stopped
// after its work file went) goes, durably, before another file takes that
// name: its records would name that file's messages.
Status ForgetMarks(const PassQueue& q, std::int16_t node) {
  const std::optional<std::string> log =
      FindNameInDir(q.dir, MarksLogPath(std::string(kWorkPrefix) + QueueName(node)));
  if (!log) return {};
  if (Status removed = RemoveFile(JoinPath(q.dir, *log)); !removed) return removed;
  return SyncDirOf(q.dir);
}

// The consumed marks of `entries` written to the open work file.
Status MarkAll(PassQueue& q, const std::vector<std::size_t>& entries) {
  for (std::size_t i : entries) {
    if (Status marked = MarkConsumed(q.file, q.entries[i]); !marked) return marked;
  }
  return {};
}

// The log goes once its work file is gone or holds its marks. One that
// cannot be removed is said; the next run removes it before a fresh queue
// takes the work name, so no mail hangs on it.
void RemoveLog(RunState& rs, const PassQueue& q) {
  if (q.marks.path.empty()) return;
  const Status removed = RemoveFile(q.marks.path);
  if (removed || removed.error().reason == ENOENT) return;
  Reason(rs, removed.error());
  Warn(rs, "Can't delete %s\n", q.marks.path.c_str());
  rs.failed = true;
}

// The log's marks into the work file itself, before it goes back under
// its own name.
Status WriteLogged(PassQueue& q) { return MarkAll(q, q.logged); }

// A work file an earlier run left: its queue is finished before anything
// new is taken, and the listing says how far that run got.
void SayFinishing(RunState& rs, const PassQueue& q) {
  const auto done = std::count_if(q.entries.begin(), q.entries.end(),
                                  [](const QueueEntry& e) { return e.consumed(); });
  SaySummary(rs, "%s: finishing the queue of a stopped run (%ld of %zu done)\n", OwnPath(q).c_str(),
             static_cast<long>(done), q.entries.size());
}

void Drop(PassQueue& q) {
  q.marks = MarksLog{};
  q.logged.clear();
  q.work.clear();
  q.entries.clear();
  q.scan = QueueScan{};
  q.round_from = 0;
  BuildIndex(q);
}

}  // namespace

Route QueueRoute(const QueueEntry& e, std::int16_t node) {
  return RouteOf(e.header, e.sub_text_known ? &e.sub_text : nullptr, node);
}

std::string QueueName(std::int16_t node) { return Format("s%d.NET", node); }

std::optional<QueueFile> FindQueue(const std::string& dir, std::int16_t node) {
  const std::string name = QueueName(node);
  if (auto left = FindNameInDir(dir, std::string(kWorkPrefix) + name)) return QueueFile{*left, true};
  if (auto own = FindNameInDir(dir, name)) return QueueFile{*own, false};
  return std::nullopt;
}

void TakeQueue(RunState& rs, PassQueue& q, std::int16_t node) {
  Drop(q);
  q.taken = true;
  q.node = node;
  q.dir = rs.wwivpath;
  q.leftover = false;
  // Serials that may have been given already: every queue waits as it is.
  if (rs.FTS_FLAG && !SerialsUsable(rs, q.serials)) return;
  const std::optional<QueueFile> found = FindQueue(q.dir, node);
  if (!found || !found->leftover) {
    if (Status forgot = ForgetMarks(q, node); !forgot) {
      Reason(rs, forgot.error());
      Warn(rs, "Can't delete %s\n", forgot.error().file.c_str());
      rs.failed = true;
      return;
    }
  }
  if (!found) return;
  if (found->leftover) {
    q.leftover = true;
    q.own = found->name.substr(kWorkPrefix.size());
    q.work = JoinPath(q.dir, found->name);
  } else {
    q.own = found->name;
    // The ranges of serials left belong to a work file that is gone.
    ForgetRanges(rs, q.serials, node);
    const std::string work = JoinPath(q.dir, std::string(kWorkPrefix) + q.own);
    const Expected<Published> p = PublishNoReplace(OwnPath(q), work);
    if (!p || *p != Published::Done) {
      Reason(rs, OwnPath(q), p ? EEXIST : p.error().reason);
      Warn(rs, "Can't open %s\n", OwnPath(q).c_str());
      rs.failed = true;
      return;
    }
    q.work = work;
  }
  if (Status opened = q.file.Open(q.work, OpenMode::Update); !opened) {
    Reason(rs, opened.error());
    Warn(rs, "Can't open %s\n", OwnPath(q).c_str());
    rs.failed = true;
    KeepQueue(rs, q);
    return;
  }
  if (Status indexed = IndexQueue(q.file, 0, q.entries, q.scan); !indexed) {
    CantRead(rs, q, indexed.error());
  }
  q.marks.path = MarksLogPath(q.work);
  if (q.leftover) {
    LoadMarks(rs, q);
    SayFinishing(rs, q);
  }
  BuildIndex(q);
}

Status MarkExported(PassQueue& q, std::size_t i) {
  QueueEntry& e = q.entries[i];
  if (!Syncing() || !FileSystemSyncs() || !Loggable(e.offset)) return MarkConsumed(q.file, e);
  if (Status logged = AppendMark(q.marks, e.offset); !logged) return logged;
  e.header.msg_type = kMsgConsumed;
  q.logged.push_back(i);
  return {};
}

bool Refresh(RunState& rs, PassQueue& q) {
  if (!q.file.IsOpen()) return false;
  std::int64_t from = q.scan.next;
  std::optional<QueueEntry> tail;
  if (!q.entries.empty() && !q.entries.back().whole) {
    tail = std::move(q.entries.back());
    q.entries.pop_back();
    from = tail->offset;
  }
  const std::size_t first_new = q.entries.size();
  if (Status indexed = IndexQueue(q.file, from, q.entries, q.scan); !indexed) {
    CantRead(rs, q, indexed.error());
  }
  if (tail && first_new < q.entries.size()) {
    // The record in work at the last index: offered again once it has
    // come whole, or its sub type text can be read now.
    const QueueEntry& again = q.entries[first_new];
    const bool changed = again.whole || again.sub_text_known != tail->sub_text_known;
    if (changed && !again.consumed()) q.round_from = std::min(q.round_from, first_new);
  }
  BuildIndex(q);
  return q.entries.size() > q.round_from;
}

void RoundDone(PassQueue& q) { q.round_from = q.entries.size(); }

std::vector<std::size_t> EntryMessages(const RunState& rs, const PassQueue& q) {
  std::vector<std::size_t> out;
  for (const Route& r : EntryRoutes(AreaKeyOf(rs))) {
    const std::vector<std::size_t>& all = Indexed(q, r);
    std::vector<std::size_t> both;
    std::merge(out.begin(), out.end(), std::lower_bound(all.begin(), all.end(), q.round_from),
               all.end(), std::back_inserter(both));
    out.swap(both);
  }
  return out;
}

void KeepQueue(RunState& rs, PassQueue& q) {
  if (q.work.empty()) return;
  // A fresh take of the queue under its own name gives new serials: no
  // message of it may come back unmarked after a power cut.
  bool marks_durable = !q.marks_unsynced;
  Status synced = marks_durable && q.file.IsOpen() ? WriteLogged(q) : Status();
  if (synced && marks_durable) synced = SyncMarks(q);
  if (!synced) {
    Reason(rs, q.work, synced.error().reason);
    Warn(rs, "Can't write to %s\n", OwnPath(q).c_str());
    rs.failed = true;
    marks_durable = false;
  }
  CloseWork(rs, q);
  if (marks_durable) {
    PutBack(rs, q);
    // Its marks are in the work file now; a fresh take would remove it.
    RemoveLog(rs, q);
  }
  Drop(q);
}

bool FinishQueue(RunState& rs, PassQueue& q, const std::vector<std::size_t>& unmarked) {
  if (q.work.empty()) return true;
  // Every mark durable before the queue goes (the batches synced theirs;
  // a message returned to its sender is marked outside them). Where they
  // cannot be, the queue stays, and the messages left unmarked are marked
  // after all: the next run, which finishes the work file, reads their
  // marks unless a power cut comes first.
  if (const Status synced = SyncMarks(q); !synced) {
    Reason(rs, q.work, synced.error().reason);
    Warn(rs, "Can't write to %s\n", OwnPath(q).c_str());
    rs.failed = true;
    q.marks_unsynced = true;
    if (Status marked = MarkAll(q, unmarked); !marked) Reason(rs, q.work, marked.error().reason);
    KeepQueue(rs, q);
    return false;
  }
  // Deleted while still open: where it cannot be, the messages left
  // unmarked can still be marked.
  if (Status removed = RemoveFile(q.work); !removed) {
    Reason(rs, removed.error());
    Warn(rs, "Can't delete %s\n", q.work.c_str());
    rs.failed = true;
    Status marked = MarkAll(q, unmarked);
    if (marked && !unmarked.empty()) marked = SyncMarks(q);
    if (!marked) {
      Reason(rs, q.work, marked.error().reason);
      Warn(rs, "Can't write to %s\n", OwnPath(q).c_str());
    }
    CloseWork(rs, q);
    Drop(q);
    return false;
  }
  // The queue is gone: a failure to close it loses nothing. Its log goes
  // too; one left would be removed before a fresh queue takes the name.
  const bool ok = CloseWork(rs, q);
  RemoveLog(rs, q);
  if (Status synced = SyncDirOf(q.dir); !synced) {
    // The queue is gone, its marks durable already: a cut can only bring
    // it back with every message marked but those left unmarked, which
    // are then written once more.
    Reason(rs, q.dir, synced.error().reason);
    Warn(rs, "Can't delete %s\n", q.work.c_str());
    rs.failed = true;
  }
  Drop(q);
  return ok;
}

}  // namespace rovane
