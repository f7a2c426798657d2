#include "export/pass_queue.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/packet_publish.h"
#include "formats/net_file.h"
#include "platform/any_case.h"
#include "platform/ascii.h"
#include "platform/dir_handle.h"
#include "platform/file_ops.h"
#include "platform/format.h"
#include "platform/path.h"
#include "platform/publish.h"
#include "platform/sync.h"

namespace rovane {
namespace {

constexpr std::string_view kWorkPrefix = ".rovane-";

std::string OwnPath(const PassQueue& q) { return JoinPath(q.dir, q.own); }

// Indexes the work file from `from` on.
Status Index(PassQueue& q, std::int64_t from) {
  Status indexed = IndexQueue(q.file, from, q.scan,
                              [&q](QueueEntry&& e) { q.entries.Add(e, QueueRoute(e, q.node)); });
  q.window.indexed = q.scan.next;
  return indexed;
}

// "Can't read" the queue: the run ends.
Step CantRead(RunState& rs, const PassQueue& q, const Error& error) {
  Reason(rs, q.work, error.reason);
  Warn(rs, "Can't read %s\n", OwnPath(q).c_str());
  return Step::kEnds;
}

// The work file back under the queue's own name, unless something has
// that name now: then the next run finishes the work file first.
void PutBack(RunState& rs, PassQueue& q) {
  if (FindNameInDir(q.dir, q.own)) return;
  if (const Expected<Published> p = PublishNoReplace(q.work, OwnPath(q)); !p) {
    Reason(rs, q.work, p.error().reason);
    Warn(rs, "Can't rename %s to %s\n", q.work.c_str(), OwnPath(q).c_str());
    MarkFailed(rs);
  }
}

// Closes the work file; a failure is reported, and false.
bool CloseWork(RunState& rs, PassQueue& q) {
  Status closed = q.marks.file.IsOpen() ? q.marks.file.Close() : Status();
  if (!closed) {
    Reason(rs, closed.error());
    Warn(rs, "Can't write to %s\n", q.marks.path.c_str());
    MarkFailed(rs);
  }
  if (!q.file.IsOpen()) return true;
  closed = q.file.Close();
  if (closed) return true;
  Reason(rs, q.work, closed.error().reason);
  Warn(rs, "Can't write to %s\n", OwnPath(q).c_str());
  MarkFailed(rs);
  return false;
}

// The marks written to the open work file, and to its log, on the disk.
Status SyncMarks(PassQueue& q) {
  if (!q.file.IsOpen() || !Syncing()) return {};
  // Without a sync of the file system the log is synced with its records
  // (StageRecords); what is asked for here are the marks in the work file.
  if (!q.marks.unsynced || !FileSystemSyncs()) return q.file.Sync();
  if (Status synced = SyncFileSystem(q.file.fd()); !synced) return synced;
  q.marks.unsynced = false;
  return {};
}

// What the staged names of the work file carry: drawn from its first
// record's header (its type, which a mark changes, left out), so that any
// run tells them from its contents alone, also of a copy of the file; a
// queue written later starts with another message.
std::uint32_t WorkId(const PassQueue& q) {
  if (q.entries.empty()) return 0;
  const NetHeader& h = q.entries.first_header();
  std::uint32_t id = 2166136261u;  // FNV-1a
  auto mix = [&](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) id = (id ^ ((v >> (8 * k)) & 0xFF)) * 16777619u;
  };
  mix(static_cast<std::uint32_t>(q.node), 2);
  for (std::uint16_t v :
       {h.to_system, h.to_user, h.from_system, h.from_user, h.msg_subtype, h.list_len, h.method}) {
    mix(v, 2);
  }
  mix(h.date, 4);
  mix(h.length, 4);
  return id;
}

// One returned packet of a work file left, by its staged records: the
// email its hidden name goes by, and all of its emails.
struct AnswerSet {
  std::size_t first = 0;
  std::vector<std::size_t> entries;
};

// The message whose record starts at `offset`, if any.
std::optional<std::size_t> EntryAt(const PassIndex& index, std::int64_t offset) {
  std::size_t lo = 0, hi = index.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (index.offset(mid) < offset) lo = mid + 1;
    else hi = mid;
  }
  if (lo == index.size() || index.offset(lo) != offset) return std::nullopt;
  return lo;
}

// The marks of the log read back for a work file an earlier run left: what
// they name is consumed, as if marked in the work file. What its staged
// records name without a mark is in doubt; its returned packets come back
// in `sets`. Step::kEnds, said, where the log cannot be read.
Step LoadMarks(RunState& rs, PassQueue& q, std::vector<AnswerSet>& sets) {
  const Expected<std::vector<LogRecord>> records = ReadMarksLog(q.marks);
  if (!records) {
    Reason(rs, records.error());
    Warn(rs, "Can't read %s\n", q.marks.path.c_str());
    return Step::kEnds;
  }
  bool in_set = false;  // the record before was one of a returned packet's
  for (const LogRecord& r : *records) {
    const bool of_set = r.kind == LogKind::FirstAnswer || (r.kind == LogKind::Answer && in_set);
    in_set = of_set && r.value < q.entries.size();
    if (r.kind != LogKind::Mark) {
      if (r.value >= q.entries.size()) continue;
      // Those marked are taken out below, so that the set holds no more
      // than the batches whose marks are still to come in the log.
      if (r.kind == LogKind::Staged) q.in_doubt.insert(r.value);
      if (r.kind == LogKind::FirstAnswer) sets.push_back({r.value, {}});
      if (of_set) sets.back().entries.push_back(r.value);
      continue;
    }
    const std::optional<std::size_t> i = EntryAt(q.entries, r.value);
    if (!i) continue;
    q.in_doubt.erase(*i);
    if (!q.entries.consumed(*i)) q.entries.SetLogged(*i);
  }
  // A staged record after the mark of its message, or of one consumed in
  // the work file, leaves nothing in doubt.
  std::erase_if(q.in_doubt, [&q](std::size_t i) { return q.entries.consumed(i); });
  return Step::kDone;
}

// Whether every email of `set` is marked.
bool AllMarked(const PassQueue& q, const AnswerSet& set) {
  for (std::size_t i : set.entries) {
    if (!q.entries.consumed(i)) return false;
  }
  return true;
}

// Whether the data directory has the hidden file `name`: only a file that
// is certainly not there counts as gone (the error otherwise).
Expected<bool> HiddenThere(const PassQueue& q, const std::string& name) {
  File f;
  const Status opened = f.Open(JoinPath(q.dir, name), OpenMode::ReadNoLink);
  if (opened) return true;
  if (opened.error().IsMissing()) return false;
  return opened.error();
}

// The returned packets of a work file left whose emails are not all
// marked: one found under its hidden name is published now (the data
// directory synced); one not found was published. Either way its emails
// are marked. Where no packet name is free it stays hidden, its emails
// taken out of this run, and the queue stays under its work name.
// Step::kEnds, said, where a packet or a mark cannot be written.
Step PublishAnswersLeft(RunState& rs, PassQueue& q, const std::vector<AnswerSet>& sets) {
  std::set<std::string> waiting;
  for (const AnswerSet& set : sets) {
    if (AllMarked(q, set)) continue;
    const std::string hidden = AnswersName(q, set.first);
    const Expected<bool> there = HiddenThere(q, hidden);
    if (!there) {
      Reason(rs, there.error());
      Warn(rs, "Can't read %s\n", JoinPath(q.dir, hidden).c_str());
      return Step::kEnds;
    }
    if (*there) {
      Expected<std::optional<std::string>> name =
          PublishAsPacket(rs.listing, JoinPath(q.dir, hidden), q.dir);
      Status synced = name && *name ? SyncDirOf(q.dir) : Status();
      if (!name || !synced) {
        const Error& e = name ? synced.error() : name.error();
        Reason(rs, e);
        Warn(rs, "Can't write to %s\n", q.dir.c_str());
        return Step::kEnds;
      }
      if (!*name) {
        MarkFailed(rs);
        q.answers_left = true;
        waiting.insert(hidden);
        for (std::size_t i : set.entries) q.entries.SetConsumed(i);
        continue;
      }
    }
    std::vector<std::size_t> unmarked;
    for (std::size_t i : set.entries) {
      if (!q.entries.consumed(i)) unmarked.push_back(i);
    }
    if (Status marked = MarkExported(q, unmarked); !marked) {
      Reason(rs, marked.error());
      Warn(rs, "Can't write to %s\n", JoinPath(q.dir, q.own).c_str());
      return Step::kEnds;
    }
  }
  // The work file's other hidden packets were left before their staged
  // records: their emails go back again.
  const std::string prefix = AnswersName(q, 0).substr(0, AnswersName(q, 0).rfind('-') + 1);
  for (const NameEntry& e : ListNames(q.dir)) {
    if (!e.file || e.name.rfind(prefix, 0) != 0 || waiting.count(e.name)) continue;
    // One left is tried again by the next run that finishes the work file.
    (void)RemoveFile(JoinPath(q.dir, e.name));
  }
  return Step::kDone;
}

// The file of `names` called `name`, the exact name first, else in any
// case.
std::optional<std::string> FileNamed(const std::vector<NameEntry>& names, const std::string& name) {
  std::optional<std::string> found;
  for (const NameEntry& e : names) {
    if (!e.file) continue;
    if (e.name == name) return e.name;
    // A stable choice among several.
    if (EqualNoCase(e.name, name) && (!found || e.name < *found)) found = e.name;
  }
  return found;
}

// A log left beside the work name of `node`'s queue (by a run stopped
// after its work file went) goes, durably, before another file takes that
// name: its records would name that file's messages.
Status ForgetMarks(const PassQueue& q, std::int16_t node, const std::vector<NameEntry>& names) {
  const std::optional<std::string> log =
      FileNamed(names, MarksLogPath(std::string(kWorkPrefix) + QueueName(node)));
  if (!log) return {};
  if (Status removed = RemoveFile(JoinPath(q.dir, *log)); !removed) return removed;
  return SyncDirOf(q.dir);
}

// The consumed marks of `entries` written to the open work file.
Status MarkAll(PassQueue& q, const std::vector<std::size_t>& entries) {
  for (std::size_t i : entries) {
    if (Status marked = MarkInQueue(q, i); !marked) return marked;
  }
  return {};
}

// The log goes once its work file is gone or holds its marks. One that
// cannot be removed is said; the next run removes it before a fresh queue
// takes the work name, so no mail hangs on it.
void RemoveLog(RunState& rs, const PassQueue& q) {
  if (q.marks.path.empty()) return;
  const Status removed = RemoveFile(q.marks.path);
  if (removed || removed.error().IsMissing()) return;
  Reason(rs, removed.error());
  Warn(rs, "Can't delete %s\n", q.marks.path.c_str());
  MarkFailed(rs);
}

// The log's marks into the work file itself, before it goes back under
// its own name.
Status WriteLogged(PassQueue& q) {
  for (std::size_t i = 0; i < q.entries.size(); ++i) {
    if (!q.entries.logged(i)) continue;
    if (Status marked = MarkInQueue(q, i); !marked) return marked;
  }
  return {};
}

// A work file an earlier run left: its queue is finished before anything
// new is taken, and the listing says how far that run got.
void SayFinishing(RunState& rs, const PassQueue& q) {
  std::size_t done = 0;
  for (std::size_t i = 0; i < q.entries.size(); ++i) done += q.entries.consumed(i) ? 1 : 0;
  SaySummary(rs, "%s: finishing the queue of a stopped run (%ld of %zu done)\n", OwnPath(q).c_str(),
             static_cast<long>(done), q.entries.size());
}

void Drop(PassQueue& q) {
  q.marks = MarksLog{};
  q.in_doubt.clear();
  q.answers_left = false;
  q.work.clear();
  q.entries.Clear();
  q.window = QueueWindow{};
  q.scan = QueueScan{};
  q.round_from = 0;
}

}  // namespace

Route QueueRoute(const QueueEntry& e, std::int16_t node) {
  return RouteOf(e.header, e.text.get(), node);
}

std::string QueueName(std::int16_t node) { return Format("s%d.NET", node); }

std::optional<QueueFile> FindQueue(const std::string& dir, std::int16_t node) {
  const std::string name = QueueName(node);
  if (auto left = FindNameInDir(dir, std::string(kWorkPrefix) + name)) return QueueFile{*left, true};
  if (auto own = FindNameInDir(dir, name)) return QueueFile{*own, false};
  return std::nullopt;
}

Step TakeQueue(RunState& rs, const Config& cfg, PassQueue& q, std::int16_t node) {
  Drop(q);
  q.taken = true;
  q.node = node;
  q.dir = rs.wwivpath;
  q.leftover = false;
  // Serials that may have been given already: every queue waits as it is.
  if (cfg.FTS_FLAG && !SerialsUsable(rs, q.serials)) return Step::kDone;
  // One listing tells both the queue and its log: a work file that a
  // listing failed to show would lose its log here.
  std::vector<NameEntry> names;
  DirHandle listed;
  if (Status read = listed.OpenAndList(q.dir, names); !read) {
    ForgetUnreadDir(q.dir);
    Reason(rs, read.error());
    Warn(rs, "Can't open %s\n", JoinPath(q.dir, QueueName(node)).c_str());
    MarkFailed(rs);
    return Step::kDone;
  }
  std::optional<QueueFile> found;
  if (auto left = FileNamed(names, std::string(kWorkPrefix) + QueueName(node))) {
    found = QueueFile{*left, true};
  } else if (auto own = FileNamed(names, QueueName(node))) {
    found = QueueFile{*own, false};
  }
  if (!found || !found->leftover) {
    if (Status forgot = ForgetMarks(q, node, names); !forgot) {
      Reason(rs, forgot.error());
      Warn(rs, "Can't delete %s\n", forgot.error().file.c_str());
      MarkFailed(rs);
      return Step::kDone;
    }
  }
  if (!found) return Step::kDone;
  if (found->leftover) {
    q.leftover = true;
    q.own = found->name.substr(kWorkPrefix.size());
    q.work = JoinPath(q.dir, found->name);
  } else {
    q.own = found->name;
    // The ranges of serials left belong to a work file that is gone.
    if (ForgetRanges(rs, q.serials, node) == Step::kEnds) return Step::kEnds;
    const std::string work = JoinPath(q.dir, std::string(kWorkPrefix) + q.own);
    const Expected<Published> p = PublishNoReplace(OwnPath(q), work);
    if (!p || *p != Published::Done) {
      Reason(rs, OwnPath(q), p ? NameTakenError(OwnPath(q)) : p.error());
      Warn(rs, "Can't open %s\n", OwnPath(q).c_str());
      MarkFailed(rs);
      return Step::kDone;
    }
    q.work = work;
  }
  if (Status opened = q.file.Open(q.work, OpenMode::Update); !opened) {
    Reason(rs, opened.error());
    Warn(rs, "Can't open %s\n", OwnPath(q).c_str());
    MarkFailed(rs);
    KeepQueue(rs, q);
    return Step::kDone;
  }
  if (Status indexed = Index(q, 0); !indexed) return CantRead(rs, q, indexed.error());
  q.marks.path = MarksLogPath(q.work);
  if (q.leftover) {
    std::vector<AnswerSet> sets;
    if (LoadMarks(rs, q, sets) == Step::kEnds) return Step::kEnds;
    if (PublishAnswersLeft(rs, q, sets) == Step::kEnds) return Step::kEnds;
    SayFinishing(rs, q);
  }
  return Step::kDone;
}

std::string StagedName(const PassQueue& q, std::size_t i) {
  return Format(".rovane-staged-%08x-%zx", WorkId(q), i);
}

std::string AnswersName(const PassQueue& q, std::size_t i) {
  return Format(".rovane-answers-%08x-%zx", WorkId(q), i);
}

Status StageRecords(PassQueue& q, const std::vector<LogRecord>& records) {
  for (const LogRecord& r : records) {
    if (r.kind != LogKind::Mark) q.in_doubt.insert(r.value);
  }
  if (Status appended = AppendRecords(q.marks, records); !appended) return appended;
  if (!Syncing()) return {};
  if (FileSystemSyncs()) {
    if (Status synced = SyncFileSystem(q.marks.file.fd()); !synced) return synced;
  } else {
    if (Status synced = q.marks.file.Sync(); !synced) return synced;
    if (q.marks.created) {
      if (Status synced = SyncDirOf(q.dir); !synced) return synced;
    }
  }
  q.marks.created = false;
  q.marks.unsynced = false;
  return {};
}

Status MarkExported(PassQueue& q, const std::vector<std::size_t>& entries) {
  std::vector<LogRecord> marks;
  for (std::size_t i : entries) {
    const std::int64_t offset = q.entries.offset(i);
    if (!Loggable(offset)) {
      if (Status marked = MarkInQueue(q, i); !marked) return marked;
      continue;
    }
    marks.push_back({LogKind::Mark, static_cast<std::uint32_t>(offset)});
  }
  if (Status logged = AppendRecords(q.marks, marks); !logged) return logged;
  for (std::size_t i : entries) {
    q.in_doubt.erase(i);
    if (!q.entries.consumed(i)) q.entries.SetLogged(i);
  }
  return {};
}

Step Refresh(RunState& rs, PassQueue& q, bool& more) {
  more = false;
  if (!q.file.IsOpen()) return Step::kDone;
  std::int64_t from = q.scan.next;
  // The record in work at the last index, if any: whether its sub type
  // text was read.
  std::optional<bool> tail_text;
  if (!q.entries.empty() && !q.entries.whole(q.entries.size() - 1)) {
    tail_text = q.entries.last_text_known();
    from = q.entries.offset(q.entries.size() - 1);
    q.entries.PopBack();
  }
  const std::size_t first_new = q.entries.size();
  if (Status indexed = Index(q, from); !indexed) return CantRead(rs, q, indexed.error());
  if (tail_text && first_new < q.entries.size()) {
    // Offered again once it has come whole, or its sub type text can be
    // read now.
    const PassIndex& e = q.entries;
    // Not whole, it is the last.
    const bool changed = e.whole(first_new) || e.last_text_known() != *tail_text;
    if (changed && !e.consumed(first_new)) q.round_from = std::min(q.round_from, first_new);
  }
  more = q.entries.size() > q.round_from;
  return Step::kDone;
}

void RoundDone(PassQueue& q) { q.round_from = q.entries.size(); }

EntryRange EntryMessages(const AreaEntry& e, const PassQueue& q) {
  std::vector<std::uint32_t> rows;
  for (const Route& r : EntryRoutes(AreaKeyOf(e))) {
    const std::vector<std::uint32_t> of = q.entries.RowsOf(r);
    rows.insert(rows.end(), of.begin(), of.end());
  }
  return EntryRange(q.entries, std::move(rows), q.round_from);
}

Status MarkInQueue(PassQueue& q, std::size_t i) {
  if (Status marked = MarkConsumed(q.file, q.entries.offset(i), q.entries.type(i)); !marked) {
    return marked;
  }
  q.entries.SetConsumed(i);
  return {};
}

std::size_t SubTextSize(const PassQueue& q, std::size_t i) {
  const std::optional<std::string>& text = q.entries.route(i).sub_text;
  return text ? text->size() : 0;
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
    MarkFailed(rs);
    marks_durable = false;
  }
  CloseWork(rs, q);
  // A staged record in doubt, or a returned packet still hidden, is told
  // only by the log: the next run finishes the work file with it.
  if (marks_durable && q.in_doubt.empty() && !q.answers_left) {
    PutBack(rs, q);
    // Its marks are in the work file now; a fresh take would remove it.
    RemoveLog(rs, q);
  }
  Drop(q);
}

bool FinishQueue(RunState& rs, PassQueue& q, const std::vector<std::size_t>& unmarked) {
  if (q.work.empty()) return true;
  // No sync first: every message it exported, synced, has a staged record
  // durable in its log, which tells a queue brought back by a cut done.
  // Deleted while still open: where it cannot be, the messages left
  // unmarked can still be marked.
  if (Status removed = RemoveFile(q.work); !removed) {
    Reason(rs, removed.error());
    Warn(rs, "Can't delete %s\n", q.work.c_str());
    MarkFailed(rs);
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
  // once that is durable: a cut must never bring the queue back without
  // it. One left would be removed before a fresh queue takes the name.
  const bool ok = CloseWork(rs, q);
  if (Status synced = SyncDirOf(q.dir); !synced) {
    // A cut may bring the queue back with its log, which tells every
    // message done.
    Reason(rs, q.dir, synced.error().reason);
    Warn(rs, "Can't delete %s\n", q.work.c_str());
    MarkFailed(rs);
  } else {
    RemoveLog(rs, q);
  }
  Drop(q);
  return ok;
}

}  // namespace rovane
