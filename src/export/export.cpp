#include "export/export.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/config_reader.h"
#include "core/area_heading.h"
#include "core/area_trouble.h"
#include "export/compose.h"
#include "export/export_batch.h"
#include "export/fidoize.h"
#include "export/msg_dir.h"
#include "export/msgid_serials.h"
#include "export/node_list_load.h"
#include "export/pass_queue.h"
#include "export/return_mail.h"
#include "export/unexported.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/format.h"
#include "platform/fs.h"
#include "platform/run_names.h"
#include "platform/sync.h"
#include "stats/stats.h"

namespace rovane {
namespace {

// Records that keep arriving in the work file (a board writing all the
// time) are left for the next run after this many more readings.
constexpr int kMaxRounds = 8;

// The emails that go back to their senders, gathered for one packet.
struct Returned {
  struct Item {
    std::size_t entry = 0;  // in the queue's index
    std::string note;
    int node = 0, user = 0;
  };
  std::vector<Item> items;
  std::set<std::size_t> entries;  // of `items`
  std::string records;            // the packet's bytes
};

struct ExportPass {
  PassQueue q;
  std::string body;
  ExportBatch batch;
  Returned returned;
  Unexported unexported;  // deleted with the queues this pass finished
  // The FIDO.NET lines of the entries passed over: their messages stay
  // queued, so the queue is kept for the next run.
  std::set<std::int32_t> passed_over;
  // An email could not be returned to its sender: the queue is kept.
  bool held = false;
};

// The text length of a message that was not exported.
constexpr std::int32_t kNotExported = -1;

// The body as a type 3 post has it, and its header with the length of
// that body: a type 26 post's sub type text and its NUL are read past.
NetHeader SkipSubText(const QueueEntry& e, std::string& body) {
  NetHeader header = e.header;
  if (e.header.msg_type != kMsgNewPost) return header;
  const std::size_t skip = e.sub_text().size() + 1;
  body.erase(0, std::min(skip, body.size()));
  header.length -= static_cast<std::uint32_t>(skip);
  return header;
}

void MarkDone(RunState& rs, PassQueue& q, QueueEntry& e) {
  if (Status marked = MarkConsumed(q.file, e); !marked) {
    Reason(rs, q.work, marked.error().reason);
    Die(rs, 255, "Can't write to %s\n", JoinPath(q.dir, q.own).c_str());
  }
}

// What the listing says of an email that cannot go back.
std::string HeldNote(const Returned::Item& it) {
  return Format("  %s; it could not go back to N%d U%d and waits in the queue\n", it.note.c_str(),
                it.node, it.user);
}

// An email that cannot go back stays in the queue, which is then kept for
// the next run.
void Held(RunState& rs, ExportPass& p, const Returned::Item& it) {
  Warn(rs, "%s", HeldNote(it).c_str());
  MarkFailed(rs);
  p.held = true;
}

// Synced, the answers go with the batch: written to a hidden packet of the
// data directory that names the first email, staged, then published with
// the batch's numbers (export/export_batch). A packet that cannot be
// written leaves its emails waiting in the queue.
void StageReturned(RunState& rs, ExportPass& p, const Returned& r) {
  ExportBatch::Answers& a = p.batch.answers;
  a.staged = AnswersName(p.q, r.items.front().entry);
  const std::string path = JoinPath(p.q.dir, a.staged);
  File f;
  Status ok = f.Open(path, OpenMode::Truncate);
  if (ok) ok = f.Write(r.records);
  if (ok) ok = FileSystemSyncs() ? f.Flush() : f.Sync();
  if (Status closed = f.IsOpen() ? f.Close() : Status(); ok && !closed) ok = closed;
  if (!ok) {
    // Not staged: one left is overwritten or removed by a later run.
    (void)RemoveFile(path);
    a = {};
    Warn(rs, "Can't write to %s\n", rs.wwivpath.c_str());
    Reason(rs, ok.error());
    for (const Returned::Item& it : r.items) Held(rs, p, it);
    return;
  }
  for (const Returned::Item& it : r.items) {
    a.entries.push_back(it.entry);
    a.notes.push_back(HeldNote(it));
  }
}

// The emails gathered go back in one packet; only once it is published
// are their queued emails marked consumed (synced, with the batch's
// marks).
void SendBackReturned(RunState& rs, ExportPass& p) {
  if (p.returned.items.empty()) return;
  const Returned r = std::exchange(p.returned, {});
  if (Syncing()) return StageReturned(rs, p, r);
  if (!SendBack(rs, r.records)) {
    for (const Returned::Item& it : r.items) Held(rs, p, it);
    return;
  }
  for (const Returned::Item& it : r.items) MarkDone(rs, p.q, p.q.entries[it.entry]);
}

// Every message written since the last marks is marked: the stored
// messages of the batch and, synced, the emails gathered to go back, so
// that every message of the batch is done. Not synced, the emails wait
// for the end of the reading: one packet, not one per message. At the
// end of a reading the batch stops once its names are durable: if the
// queue goes next, it goes without their marks.
void MarkWritten(RunState& rs, ExportPass& p, bool reading_done, bool leave_named = false) {
  if (reading_done || Syncing()) SendBackReturned(rs, p);
  MarkBatch(rs, p.q, p.batch, leave_named);
}

// The queue is kept for the next run, every message written marked first.
void Keep(RunState& rs, ExportPass& p) {
  MarkBatch(rs, p.q, p.batch);
  KeepQueue(rs, p.q);
}

// An email without a FidoNet address goes back to its sender, in the
// packet of the emails the batch returns.
std::int32_t ReturnToSender(RunState& rs, ExportPass& p, std::size_t i, ReturnWhy why) {
  const QueueEntry& e = p.q.entries[i];
  Returned::Item it;
  it.entry = i;
  const ReturnedParts parts = ReturnedPartsOf(p.body);
  it.note = ReturnedNote(rs, parts, why);
  it.node = static_cast<std::int16_t>(e.header.from_system);
  it.user = static_cast<std::int16_t>(e.header.from_user);
  if (p.returned.items.empty() && !CanSendBack(rs)) {
    Held(rs, p, it);
    return kNotExported;
  }
  p.returned.records += ReturnedEmail(rs, e.header, parts, Now(), why);
  p.returned.entries.insert(i);
  Warn(rs, "  %s: returned to its sender N%d U%d\n", it.note.c_str(), it.node, it.user);
  p.returned.items.push_back(std::move(it));
  if (p.returned.items.size() >= kSyncBatch) SendBackReturned(rs, p);
  return kNotExported;
}

// A message a stopped run staged, its record durable, not marked: found
// under its staged name, it is numbered with this batch as it is; gone,
// it was numbered, and is only marked.
std::int32_t Resume(RunState& rs, const AreaEntry& e, ExportPass& p, std::size_t i, MsgDir& dir) {
  // Only a whole listing tells a staged name gone.
  if (!dir.handle.IsOpen() || dir.open_errno != 0) {
    PassOverArea(rs, e, "Can't open directory " + dir.dir, dir.open_errno);
  }
  const std::string staged = StagedName(p.q, i);
  if (!dir.staged.count(staged)) {
    if (Status marked = MarkExported(p.q, {i}); !marked) {
      Reason(rs, marked.error());
      Die(rs, 255, "Can't write to %s\n", JoinPath(p.q.dir, p.q.own).c_str());
    }
    return kNotExported;
  }
  ExportBatch::Item item;
  item.entry = i;
  item.dir = &dir;
  item.written.hidden = staged;
  item.recorded = true;
  p.batch.items.push_back(std::move(item));
  p.batch.written.insert(i);
  if (p.batch.Full()) MarkWritten(rs, p, false);
  return kNotExported;
}

// Converts and writes one queued message; returns its text length, or
// kNotExported. The message is marked consumed with its batch, once its
// stored message is durable; one that the queue ends inside is left as it
// is, since the board may still be writing it.
std::int32_t ExportMessage(RunState& rs, const AreaEntry& entry, ExportPass& p, std::size_t i,
                           MsgDir& dir) {
  QueueEntry& e = p.q.entries[i];
  PassQueue& q = p.q;
  if (q.in_doubt.count(i)) return Resume(rs, entry, p, i, dir);
  if (Status read = ReadQueueBody(q.file, e, p.body, q.window); !read) {
    Reason(rs, q.work, read.error().reason);
    Die(rs, 255, "Can't read %s\n", JoinPath(q.dir, q.own).c_str());
  }
  const NetHeader header = SkipSubText(e, p.body);
  ExportedMessage m = FidoizeListed(rs, IsNetmailEntry(entry), header, p.body);
  const auto n = static_cast<std::int32_t>(m.text.size());
  if (IsNetmailEntry(entry)) {
    if (const ReturnWhy why = WhyReturned(rs, m); why != ReturnWhy::None) {
      return ReturnToSender(rs, p, i, why);
    }
  }
  if (m.to.zone != rs.FidoZone) {  // to the zone gate; INTL carries the real address
    m.header.destNode = static_cast<std::uint16_t>(m.to.zone);
    m.header.destNet = static_cast<std::uint16_t>(rs.FidoZone);
  }
  m.header.Attribute |= kAttrLocal;  // scanners export only local messages
  // The same record of the same work file gets the same serial in any run.
  const std::uint32_t serial =
      rs.FTS_FLAG ? SerialOf(rs, q.serials, q.node, i, q.entries.size(), Now()) : 0;
  const std::string bytes =
      ComposeStoredMessage(rs, IsNetmailEntry(entry), header, m.header, m.to, m.text, serial);
  // Synced, a message is numbered with its batch once its data is durable.
  ExportBatch::Item item;
  item.entry = i;
  item.dir = &dir;
  if (Syncing()) item.written = WriteStaged(rs, dir, StagedName(q, i), bytes);
  else item.name = WriteNextMessage(rs, dir, bytes);
  p.batch.items.push_back(std::move(item));
  p.batch.written.insert(i);
  if (p.batch.Full()) MarkWritten(rs, p, false);
  return n;
}

void ExportEntry(RunState& rs, const ConfigReading& reading, const AreaEntry& e, ExportPass& p) {
  if (p.passed_over.count(reading.LineCount)) return;
  std::uint32_t msgs = 0, bytes = 0;
  MsgDir* dir = nullptr;
  try {
    for (std::size_t i : EntryMessages(e, p.q)) {
      if (p.q.entries[i].consumed() || p.batch.Written(i)) continue;
      if (p.returned.entries.count(i)) continue;
      if (!dir) {
        PrintAreaHeading(rs, e, "From", "To");
        dir = &p.batch.dirs.emplace_back(ScanMsgDir(ResolveDir(e.Path, &rs.folders)));
        dir->area = e.area;
      }
      const std::int32_t n = ExportMessage(rs, e, p, i, *dir);
      if (n == kNotExported) continue;
      ++msgs;
      bytes += static_cast<std::uint32_t>(n);
    }
  } catch (const AreaFailed&) {
    // Named; what went out before still counts and is marked with its batch.
    p.passed_over.insert(reading.LineCount);
  }
  if (!dir) return;
  PrintAreaFooter(rs, msgs, bytes);
  if (msgs > 0) Add_Log(rs, e, msgs, bytes, Direction::Out);
}

// The queue of this entry's MyNode in hand. Only the first reading of
// FIDO.NET switches queues at a NODE: line between entries (the one left
// is kept); later readings offer the queue in hand to its own entries.
bool UseQueue(RunState& rs, ExportPass& p, bool first_reading) {
  PassQueue& q = p.q;
  if (q.taken && q.node == rs.MyNode) return true;
  if (!first_reading) return false;
  MarkWritten(rs, p, true);
  KeepQueue(rs, q);
  TakeQueue(rs, q, rs.MyNode);
  return true;
}

// One reading of FIDO.NET, each entry taking its messages from what this
// round offers. False when the reading stopped early (a line error, a
// required keyword missing): the queue is then kept.
bool ReadEntries(RunState& rs, ConfigReading& reading, ExportPass& p, bool first_reading) {
  StartConfigPass(rs, reading);
  // The reader hands out no entry when a required keyword is missing: the
  // queue is then not touched.
  while (const std::optional<AreaEntry> e = NextEnt(rs, reading)) {
    if (e->bd_flag != 1) continue;
    if (!UseQueue(rs, p, first_reading)) continue;
    ExportEntry(rs, reading, *e, p);
  }
  CloseConfig(reading);
  MarkWritten(rs, p, true, true);
  RoundDone(p.q);
  return !reading.ConfigStopped;
}

// What a reading of FIDO.NET that stopped early leaves of the queue.
std::string QueueFate(const RunState& rs, const PassQueue& q) {
  if (q.taken && !q.own.empty()) return "the queue " + q.own + " is kept for the next run";
  if (rs.MyNode == 0) return "no queue is taken";
  if (!FindQueue(rs.wwivpath, rs.MyNode)) return "no queue " + QueueName(rs.MyNode) + " waits";
  return "the queue " + QueueName(rs.MyNode) + " is kept for the next run";
}

// The entries, then again for whatever reached the work file meanwhile;
// the work file is deleted only when all of it was offered and whole. A
// work file that an earlier run left is finished first, then the queue
// the board has written since is taken.
void RunPass(RunState& rs, ConfigReading& reading, ExportPass& p) {
  bool read_whole = ReadEntries(rs, reading, p, true);
  if (!read_whole) TellPassStopped(rs, reading, QueueFate(rs, p.q));
  for (int round = 1;; ++round) {
    if (!read_whole) return Keep(rs, p);
    if (!p.q.taken) {  // no entry: the queue goes all the same
      TakeQueue(rs, p.q, rs.MyNode);
      RoundDone(p.q);
    }
    if (!p.q.file.IsOpen()) return;
    if (Refresh(rs, p.q)) {
      if (round > kMaxRounds) return Keep(rs, p);
      read_whole = ReadEntries(rs, reading, p, false);
      continue;
    }
    if (p.q.scan.cut) {
      Warn(rs, "%s ends inside a message: kept for the next run\n",
           JoinPath(p.q.dir, p.q.own).c_str());
      MarkFailed(rs);
      return Keep(rs, p);
    }
    if (!p.passed_over.empty()) {
      Warn(rs, "%s kept for the next run: the messages of the areas passed over wait in it\n",
           JoinPath(p.q.dir, p.q.own).c_str());
      return Keep(rs, p);
    }
    if (p.held || p.q.answers_left) {
      Warn(rs, "%s kept for the next run: an email in it could not go back to its sender\n",
           JoinPath(p.q.dir, p.q.own).c_str());
      return Keep(rs, p);
    }
    const bool leftover = p.q.leftover;
    Unexported deleted = p.unexported;
    const std::vector<std::size_t> unmarked = TakeNamed(p.q, p.batch);
    CountUnexported(reading, p.q, deleted);
    if (!FinishQueue(rs, p.q, unmarked)) return;
    p.unexported = deleted;
    if (!leftover) return;
    TakeQueue(rs, p.q, p.q.node);
    if (!p.q.file.IsOpen()) return;
    round = 0;
    read_whole = ReadEntries(rs, reading, p, false);
  }
}

}  // namespace

void Export(RunState& rs, ConfigReading& reading, const std::vector<std::string>& args) {
  reading.export_flag = 1;
  SaySummary(rs, "Exporting...\n");
  rs.wwivpath = args.size() > 1 ? args[1] : std::string();
  LoadNodeList(rs);

  // A returned email a stopped run did not get to publish: the queued
  // email it answers is still unconsumed and goes back again.
  RemoveStaleHiddenFiles(rs.wwivpath, kReturnKind);
  ExportPass p;
  try {
    RunPass(rs, reading, p);
  } catch (...) {
    // What was written before the failure is marked before the run ends.
    // The emails gathered to go back are not sent: unmarked, they go back
    // with the next run.
    try {
      MarkBatch(rs, p.q, p.batch);
    } catch (const Fatal&) {
    }
    KeepQueue(rs, p.q);
    throw;
  }
  PrintUnexported(rs, p.unexported);
  std::vector<NodeEntry>().swap(rs.Nodes);
}

}  // namespace rovane
