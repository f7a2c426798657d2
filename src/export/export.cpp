#include "export/export.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/config_reader.h"
#include "core/area_heading.h"
#include "export/compose.h"
#include "export/export_batch.h"
#include "export/fidoize.h"
#include "export/msg_dir.h"
#include "export/msgid_serials.h"
#include "export/node_list_load.h"
#include "export/pass_queue.h"
#include "export/return_mail.h"
#include "export/unexported.h"
#include "platform/any_case.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/file_ops.h"
#include "platform/format.h"
#include "platform/path.h"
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
NetHeader SkipSubText(NetHeader header, const PassQueue& q, std::size_t i, std::string& body) {
  if (header.msg_type != kMsgNewPost) return header;
  const std::size_t skip = SubTextSize(q, i) + 1;
  body.erase(0, std::min(skip, body.size()));
  header.length -= static_cast<std::uint32_t>(skip);
  return header;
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

// The answers go with the batch: written to a hidden packet of the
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
// marks). One packet per batch: the caller marks the batch next.
void SendBackReturned(RunState& rs, ExportPass& p) {
  if (p.returned.items.empty()) return;
  StageReturned(rs, p, std::exchange(p.returned, {}));
}

// Every message written since the last marks is marked: the stored
// messages of the batch and the emails gathered to go back, so that every
// message of the batch is done. At the end of a reading the batch stops
// once its names are durable: if the queue goes next, it goes without
// their marks.
Step MarkWritten(RunState& rs, ExportPass& p, bool leave_named = false) {
  SendBackReturned(rs, p);
  return MarkBatch(rs, p.q, p.batch, leave_named);
}

// The queue is kept for the next run, every message written marked first.
Step Keep(RunState& rs, ExportPass& p) {
  if (MarkBatch(rs, p.q, p.batch) == Step::kEnds) return Step::kEnds;
  KeepQueue(rs, p.q);
  return Step::kDone;
}

// An email without a FidoNet address goes back to its sender, in the
// packet of the emails the batch returns.
Step ReturnToSender(RunState& rs, const Config& cfg, ExportPass& p, std::size_t i,
                    const NetHeader& e, ReturnWhy why) {
  Returned::Item it;
  it.entry = i;
  const ReturnedParts parts = ReturnedPartsOf(p.body);
  it.note = ReturnedNote(cfg, parts, why);
  it.node = static_cast<std::int16_t>(e.from_system);
  it.user = static_cast<std::int16_t>(e.from_user);
  if (p.returned.items.empty() && !CanSendBack(rs)) {
    Held(rs, p, it);
    return Step::kDone;
  }
  p.returned.records += ReturnedEmail(cfg, e, parts, Now(), why);
  p.returned.entries.insert(i);
  Warn(rs, "  %s: returned to its sender N%d U%d\n", it.note.c_str(), it.node, it.user);
  p.returned.items.push_back(std::move(it));
  // A full packet ends the batch: a second one staged before the batch is
  // marked would take the first one's place, and its emails' answers.
  if (p.returned.items.size() >= kSyncBatch) return MarkWritten(rs, p);
  return Step::kDone;
}

// A message a stopped run staged, its record durable, not marked: found
// under its staged name, it is numbered with this batch as it is; gone,
// it was numbered, and is only marked.
Step Resume(RunState& rs, ExportPass& p, std::size_t i, MsgDir& dir) {
  // Only a whole listing tells a staged name gone.
  if (!dir.handle.IsOpen() || dir.unlisted.kind != ErrorKind::None) {
    return PassOverUnlisted(rs, dir);
  }
  const std::string staged = StagedName(p.q, i);
  if (!dir.staged.count(staged)) {
    if (Status marked = MarkExported(p.q, {i}); !marked) {
      Reason(rs, marked.error());
      Warn(rs, "Can't write to %s\n", JoinPath(p.q.dir, p.q.own).c_str());
      return Step::kEnds;
    }
    return Step::kDone;
  }
  ExportBatch::Item item;
  item.entry = i;
  item.dir = &dir;
  item.written.hidden = staged;
  item.recorded = true;
  p.batch.items.push_back(std::move(item));
  p.batch.written.insert(i);
  if (p.batch.Full()) return MarkWritten(rs, p);
  return Step::kDone;
}

// The stored message of queued message `i` written into `dir`: staged, to
// be numbered with its batch once its data is durable (with syncing off,
// once its record is written: a kill keeps what was written, in order).
Step WriteItem(RunState& rs, const PassQueue& q, std::size_t i, MsgDir& dir,
               const std::string& bytes, ExportBatch::Item& item) {
  if (!dir.handle.IsOpen()) return PassOverUnlisted(rs, dir);
  Expected<Unnumbered> written = WriteStaged(dir, StagedName(q, i), bytes);
  if (!written) return SayCantWrite(rs, dir, written.error());
  item.written = std::move(*written);
  return Step::kDone;
}

// Converts and writes one queued message; `n` gets its text length, or
// kNotExported. The message is marked consumed with its batch, once its
// stored message is durable; one that the queue ends inside is left as it
// is, since the board may still be writing it.
Step ExportMessage(RunState& rs, const Config& cfg, const AreaEntry& entry, ExportPass& p,
                   std::size_t i, MsgDir& dir, std::int32_t& n) {
  n = kNotExported;
  PassQueue& q = p.q;
  if (q.in_doubt.count(i)) return Resume(rs, p, i, dir);
  NetHeader e;
  if (Status read = ReadQueueRecord(q.file, q.entries.offset(i), e, p.body, q.window); !read) {
    Reason(rs, q.work, read.error().reason);
    Warn(rs, "Can't read %s\n", JoinPath(q.dir, q.own).c_str());
    return Step::kEnds;
  }
  const NetHeader header = SkipSubText(e, q, i, p.body);
  std::optional<ExportedMessage> converted =
      FidoizeListed(rs, cfg, IsNetmailEntry(entry), header, p.body);
  if (!converted) return Step::kEnds;
  ExportedMessage& m = *converted;
  if (IsNetmailEntry(entry)) {
    if (const ReturnWhy why = WhyReturned(cfg, m); why != ReturnWhy::None) {
      return ReturnToSender(rs, cfg, p, i, e, why);
    }
  }
  if (m.to.zone != cfg.FidoZone) {  // to the zone gate; INTL carries the real address
    m.header.destNode = static_cast<std::uint16_t>(m.to.zone);
    m.header.destNet = static_cast<std::uint16_t>(cfg.FidoZone);
  }
  m.header.Attribute |= kAttrLocal;  // scanners export only local messages
  // The same record of the same work file gets the same serial in any run.
  std::uint32_t serial = 0;
  if (cfg.FTS_FLAG) {
    if (Step got = SerialOf(rs, q.serials, q.node, i, q.entries.size(), Now(), serial);
        got != Step::kDone) {
      return got;
    }
  }
  const std::string bytes =
      ComposeStoredMessage(rs, cfg, IsNetmailEntry(entry), header, m.header, m.to, m.text, serial);
  ExportBatch::Item item;
  item.entry = i;
  item.dir = &dir;
  if (Step written = WriteItem(rs, q, i, dir, bytes, item); written != Step::kDone) return written;
  p.batch.items.push_back(std::move(item));
  p.batch.written.insert(i);
  n = static_cast<std::int32_t>(m.text.size());
  if (p.batch.Full()) return MarkWritten(rs, p);
  return Step::kDone;
}

// The staged names of the entry's messages from `from` on, each of which
// is written (a netmail entry's may go back instead: none there). At most
// a batch's worth: the rest are created as they are written, and a large
// area's list stays small.
std::vector<std::string> StagedAhead(const AreaEntry& e, const ExportPass& p,
                                     EntryRange::iterator from, EntryRange::iterator end) {
  constexpr std::size_t kMostAhead = 1024;
  std::vector<std::string> names;
  if (IsNetmailEntry(e)) return names;
  for (; from != end && names.size() < kMostAhead; ++from) {
    const std::size_t i = *from;
    if (p.q.entries[i].consumed() || p.batch.Written(i) || p.q.in_doubt.count(i)) continue;
    names.push_back(StagedName(p.q, i));
  }
  return names;
}

// Step::kEnds when the run ends; an area passed over is remembered.
Step ExportEntry(RunState& rs, const ConfigReading& reading, const AreaEntry& e, ExportPass& p) {
  const Config& cfg = reading.config;
  if (p.passed_over.count(reading.LineCount)) return Step::kDone;
  std::uint32_t msgs = 0, bytes = 0;
  MsgDir* dir = nullptr;
  Step step = Step::kDone;
  const EntryRange messages = EntryMessages(e, p.q);
  for (auto at = messages.begin(); at != messages.end(); ++at) {
    const std::size_t i = *at;
    if (p.q.entries[i].consumed() || p.batch.Written(i)) continue;
    if (p.returned.entries.count(i)) continue;
    if (!dir) {
      PrintAreaHeading(rs, e, "From", "To");
      dir = &p.batch.dirs.emplace_back(ScanMsgDir(ResolveDir(e.Path, &rs.folders)));
      dir->area = e.area;
      StageAhead(*dir, StagedAhead(e, p, at, messages.end()));
    }
    std::int32_t n = kNotExported;
    step = ExportMessage(rs, cfg, e, p, i, *dir, n);
    if (step != Step::kDone) break;
    if (n == kNotExported) continue;
    ++msgs;
    bytes += static_cast<std::uint32_t>(n);
  }
  if (dir) StopStagingAhead(*dir);
  if (step == Step::kEnds) return Step::kEnds;
  // Named; what went out before still counts and is marked with its batch.
  if (step == Step::kPassedOver) p.passed_over.insert(reading.LineCount);
  if (!dir) return Step::kDone;
  PrintAreaFooter(rs, msgs, bytes);
  if (msgs > 0) Add_Log(rs, e, msgs, bytes, Direction::Out);
  return Step::kDone;
}

// The queue of this entry's MyNode in hand (`use`). Only the first reading
// of FIDO.NET switches queues at a NODE: line between entries (the one
// left is kept); later readings offer the queue in hand to its own entries.
Step UseQueue(RunState& rs, const Config& cfg, ExportPass& p, bool first_reading, bool& use) {
  PassQueue& q = p.q;
  use = q.taken && q.node == cfg.MyNode;
  if (use || !first_reading) return Step::kDone;
  if (MarkWritten(rs, p) == Step::kEnds) return Step::kEnds;
  KeepQueue(rs, q);
  use = true;
  return TakeQueue(rs, cfg, q, cfg.MyNode);
}

// One reading of FIDO.NET, each entry taking its messages from what this
// round offers. `whole` false when the reading stopped early (a line
// error, a required keyword missing): the queue is then kept.
Step ReadEntries(RunState& rs, ConfigReading& reading, ExportPass& p, bool first_reading,
                 bool& whole) {
  const Config& cfg = reading.config;
  whole = false;
  if (!BeginConfigPass(rs, reading)) return Step::kEnds;
  // The reader hands out no entry when a required keyword is missing: the
  // queue is then not touched.
  EntryRead read = EntryRead::kNone;
  AreaEntry e;
  while ((read = NextEntry(rs, reading, e)) == EntryRead::kEntry) {
    if (e.bd_flag != 1) continue;
    bool use = false;
    if (UseQueue(rs, cfg, p, first_reading, use) == Step::kEnds) return Step::kEnds;
    if (use && ExportEntry(rs, reading, e, p) == Step::kEnds) return Step::kEnds;
  }
  if (read == EntryRead::kEndsRun) return Step::kEnds;
  CloseConfig(reading);
  if (MarkWritten(rs, p, true) == Step::kEnds) return Step::kEnds;
  RoundDone(p.q);
  whole = !reading.ConfigStopped;
  return Step::kDone;
}

// What a reading of FIDO.NET that stopped early leaves of the queue.
std::string QueueFate(const RunState& rs, const Config& cfg, const PassQueue& q) {
  if (q.taken && !q.own.empty()) return "the queue " + q.own + " is kept for the next run";
  if (cfg.MyNode == 0) return "no queue is taken";
  if (!FindQueue(rs.wwivpath, cfg.MyNode)) return "no queue " + QueueName(cfg.MyNode) + " waits";
  return "the queue " + QueueName(cfg.MyNode) + " is kept for the next run";
}

// The entries, then again for whatever reached the work file meanwhile;
// the work file is deleted only when all of it was offered and whole. A
// work file that an earlier run left is finished first, then the queue
// the board has written since is taken.
Step RunPass(RunState& rs, ConfigReading& reading, ExportPass& p) {
  const Config& cfg = reading.config;
  bool read_whole = false;
  if (ReadEntries(rs, reading, p, true, read_whole) == Step::kEnds) return Step::kEnds;
  if (!read_whole) TellPassStopped(rs, reading, QueueFate(rs, cfg, p.q));
  for (int round = 1;; ++round) {
    if (!read_whole) return Keep(rs, p);
    if (!p.q.taken) {  // no entry: the queue goes all the same
      if (TakeQueue(rs, cfg, p.q, cfg.MyNode) == Step::kEnds) return Step::kEnds;
      RoundDone(p.q);
    }
    if (!p.q.file.IsOpen()) return Step::kDone;
    bool more = false;
    if (Refresh(rs, p.q, more) == Step::kEnds) return Step::kEnds;
    if (more) {
      if (round > kMaxRounds) return Keep(rs, p);
      if (ReadEntries(rs, reading, p, false, read_whole) == Step::kEnds) return Step::kEnds;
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
    if (!FinishQueue(rs, p.q, unmarked)) return Step::kDone;
    p.unexported = deleted;
    if (!leftover) return Step::kDone;
    if (TakeQueue(rs, cfg, p.q, p.q.node) == Step::kEnds) return Step::kEnds;
    if (!p.q.file.IsOpen()) return Step::kDone;
    round = 0;
    if (ReadEntries(rs, reading, p, false, read_whole) == Step::kEnds) return Step::kEnds;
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
  if (RunPass(rs, reading, p) == Step::kEnds) {
    // What was written before the failure is marked before the run ends.
    // The emails gathered to go back are not sent: unmarked, they go back
    // with the next run. A failure to mark is named already, and ends the
    // run as it was ending.
    (void)MarkBatch(rs, p.q, p.batch);
    KeepQueue(rs, p.q);
    Die(rs, 255);
  }
  PrintUnexported(rs, p.unexported);
  std::vector<NodeEntry>().swap(rs.Nodes);
}

}  // namespace rovane
