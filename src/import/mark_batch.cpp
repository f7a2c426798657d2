#include "import/mark_batch.h"

#include <algorithm>
#include <utility>

#include "core/area_trouble.h"
#include "formats/import_journal.h"
#include "formats/kludge.h"
#include "platform/file.h"
#include "platform/open_files.h"
#include "platform/sync.h"

namespace rovane {
namespace {

// A gathered batch costs a few syncs, and each message it holds a spare
// that is allocated once and freed at the end of the pass: a run of N
// messages in batches of B pays about N / B times the syncs and B times a
// spare's cost. Measured on a disk with online discard, a batch's syncs
// cost about what 50 spares do, so the best B is near the square root of
// 50 N. N is not known before the end; the messages marked so far stand
// for it. 200 messages over 20 areas: two batches of 100.
constexpr std::size_t kGathered = 100;
constexpr std::size_t kSyncsInSpares = 50;

std::size_t SquareRoot(std::size_t n) {
  std::size_t r = 0;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

// The areas of the batch, in order, and how many of its messages each has.
struct BatchAreas {
  std::vector<AreaInWork*> areas;
  std::vector<std::size_t> counts;
};

BatchAreas AreasOf(const ImportScratch& s) {
  BatchAreas b;
  for (const auto& a : s.areas) {
    if (a->marker->prepared() == 0) continue;
    b.areas.push_back(a.get());
    b.counts.push_back(a->marker->prepared());
  }
  return b;
}

// The entries of the batch from `first` on, in one write: a record counts
// only once its entry is on the disk too.
bool JournalFrom(RunState& rs, const Config& cfg, Packet& packet, std::vector<Marking>& batch,
                 std::size_t first) {
  std::string bytes;
  if (packet.journal_size == 0) bytes = EncodeJournalHead(ImportGateMark(cfg.LocalNode));
  for (std::size_t i = first; i < batch.size(); ++i) {
    batch[i].journal_at = packet.journal_size + static_cast<std::int64_t>(bytes.size());
    AppendJournalEntry(bytes, batch[i].entry);
  }
  return AppendJournal(rs, packet, bytes);
}

void AbandonAll(const BatchAreas& b) {
  for (AreaInWork* a : b.areas) a->marker->Abandon();
}

// The areas whose file system one sync covers for the others: the first
// batched one of each file system.
std::vector<AreaInWork*> Syncers(const BatchAreas& b) {
  std::vector<AreaInWork*> out;
  for (AreaInWork* a : b.areas) {
    if (!a->marker->SyncsFileSystemOf(a->dir.fd())) continue;
    const bool covered = std::any_of(out.begin(), out.end(), [&](const AreaInWork* s) {
      return a->marker->SyncsFileSystemOf(s->dir.fd());
    });
    if (!covered) out.push_back(a);
  }
  return out;
}

// The records, entries and marked copies on the disk; false (said) where
// they cannot be, with nothing of the batch marked: the run ends.
bool SyncForMarks(RunState& rs, Packet& packet, const BatchAreas& b,
                  const std::vector<Marking>& batch) {
  const std::int64_t from = batch.front().record_at;
  const std::int64_t journal_from = batch.front().journal_at;
  const std::vector<AreaInWork*> syncers = Syncers(b);
  const bool one_sync = std::any_of(syncers.begin(), syncers.end(), [&](const AreaInWork* a) {
    return a->marker->SyncsFileSystemOf(packet.fd);
  });
  if (!one_sync && !SyncRecords(rs, packet, from, journal_from)) {
    AbandonAll(b);
    return false;
  }
  for (AreaInWork* a : syncers) {
    if (Status synced = a->marker->SyncTemporaries(); !synced) {
      SayMarkFailed(rs, batch.front().path, synced.error());
      AbandonAll(b);
      TakeBackRecord(rs, packet, from, journal_from);
      return false;
    }
  }
  if (one_sync) {
    packet.name_synced = true;
    packet.taken_back = false;
  }
  return true;
}

// The renames on the disk: one sync of each file system, or of each
// directory where none can be synced whole.
Status SyncNamesOf(const BatchAreas& b) {
  const std::vector<AreaInWork*> syncers = Syncers(b);
  for (AreaInWork* s : syncers) {
    if (Status synced = SyncFileSystem(s->dir.fd()); !synced) {
      return Error{s->dir.path(), synced.error().reason, "can't sync " + s->dir.path()};
    }
  }
  for (AreaInWork* a : b.areas) {
    const bool covered = std::any_of(syncers.begin(), syncers.end(), [&](const AreaInWork* s) {
      return a->marker->SyncsFileSystemOf(s->dir.fd());
    });
    if (covered) {
      a->marker->NamesSynced();
    } else if (Status synced = a->marker->SyncNames(); !synced) {
      return synced;
    }
  }
  return {};
}

// What became of the records after a refused rename: moved up, not (the
// rename's failure ends the run), or the run ends on the move itself.
enum class Moved { kYes, kNo, kEnds };

Moved MovedIf(bool moved) { return moved ? Moved::kYes : Moved::kNo; }

// After a refused rename at batch[failed]: the records of batch[later] on
// (of the areas after it) take the place of those taken back, with their
// entries, and are synced again, so that they count before their renames.
Moved MoveUp(RunState& rs, const Config& cfg, Packet& packet, std::vector<Marking>& batch,
             std::size_t failed, std::size_t later) {
  const std::int64_t to = batch[failed].record_at;
  if (later == batch.size()) {
    TakeBackRecord(rs, packet, to, batch[failed].journal_at);
    return MovedIf(packet.whole);
  }
  const std::int64_t tail_at = batch[later].record_at;
  std::string tail(static_cast<std::size_t>(packet.size - tail_at), '\0');
  File f;
  Status read = f.Open(packet.path, OpenMode::Read);
  const Expected<std::int64_t> got =
      read ? f.ReadAt(tail.data(), tail.size(), tail_at) : Expected<std::int64_t>(read.error());
  if (!got || *got != static_cast<std::int64_t>(tail.size())) {
    Warn(rs, "Error reading %s\n", packet.path.c_str());
    if (!got) Reason(rs, packet.path, got.error().reason);
    return Moved::kNo;
  }
  TakeBackRecord(rs, packet, to, batch[failed].journal_at);
  if (!packet.whole) return Moved::kNo;
  if (!AppendRecord(rs, packet, tail)) return Moved::kEnds;  // the tail taken back
  for (std::size_t i = later; i < batch.size(); ++i) {
    batch[i].record_at -= tail_at - to;
    batch[i].entry.record_at = batch[i].record_at;
  }
  if (!JournalFrom(rs, cfg, packet, batch, later)) {
    TakeBackRecord(rs, packet, to, batch[failed].journal_at);
    return Moved::kNo;
  }
  return MovedIf(SyncRecords(rs, packet, to, batch[later].journal_at));
}

// "Error marking <path> as gated: ...; area <its area> passed over".
void SayPassedOver(RunState& rs, const AreaInWork& a, const std::string& path, const Error& e) {
  NamePassedOverArea(rs, "Error marking " + path + " as gated: " + e.step, e.reason, a.area,
                     a.dir.path());
}

// Renames each area's copies; Step::kPassedOver when the area being read
// (the last) was passed over.
Step CommitAll(RunState& rs, const Config& cfg, Packet& packet, const BatchAreas& b,
               std::vector<Marking>& batch, const AreaInWork* reading) {
  Step step = Step::kDone;
  std::size_t at = 0;
  for (std::size_t k = 0; k < b.areas.size(); ++k) {
    AreaInWork& a = *b.areas[k];
    if (Status committed = a.marker->Commit(); !committed) {
      const std::size_t failed = at + a.marker->committed();
      const Marking m = batch[failed];
      const bool refused = IsAreaTrouble(committed.error().reason) && packet.whole;
      const Moved moved =
          refused ? MoveUp(rs, cfg, packet, batch, failed, at + b.counts[k]) : Moved::kNo;
      if (moved == Moved::kEnds) return Step::kEnds;
      if (moved == Moved::kNo) {
        // What went before is marked; its record and the later ones go.
        for (std::size_t j = k + 1; j < b.areas.size(); ++j) b.areas[j]->marker->Abandon();
        TakeBackRecord(rs, packet, m.record_at, m.journal_at);
        if (SyncNamesOf(b)) packet.unsettled = false;
        SayMarkFailed(rs, m.path, committed.error());
        return Step::kEnds;
      }
      SayPassedOver(rs, a, m.path, committed.error());
      if (&a == reading) step = Step::kPassedOver;
    }
    at += b.counts[k];
  }
  return step;
}

// The areas no longer read are let go: their spares go to the pool.
void LetGo(ImportScratch& s, bool reading) {
  std::unique_ptr<AreaInWork> last;
  if (reading && !s.areas.empty()) last = std::move(s.areas.back());
  s.areas.clear();
  if (last) s.areas.push_back(std::move(last));
}

}  // namespace

std::size_t GatheredPerBatch(std::size_t marked) {
  const std::size_t best = SquareRoot(kSyncsInSpares * std::min<std::size_t>(marked, 1u << 24));
  return std::min<std::size_t>(std::max(kGathered, best), SyncBatch());
}

std::size_t AreasPerBatch() { return std::clamp<std::size_t>(OpenFilesAllowed() / 8, 1, 256); }

Step MarkBatch(RunState& rs, const Config& cfg, Packet& packet, ImportScratch& s, bool reading) {
  if (s.batch.empty()) {
    LetGo(s, reading);
    return Step::kDone;
  }
  std::vector<Marking> batch = std::exchange(s.batch, {});
  s.in_batches += batch.size();
  const BatchAreas b = AreasOf(s);
  const AreaInWork* being_read = reading ? s.areas.back().get() : nullptr;
  if (!JournalFrom(rs, cfg, packet, batch, 0)) {
    AbandonAll(b);
    TakeBackRecord(rs, packet, batch.front().record_at, packet.journal_size);
    return Step::kEnds;
  }
  if (!SyncForMarks(rs, packet, b, batch)) return Step::kEnds;
  packet.unsettled = true;
  const Step committed = CommitAll(rs, cfg, packet, b, batch, being_read);
  if (committed == Step::kEnds) return Step::kEnds;
  if (Status synced = SyncNamesOf(b); !synced) {
    SayMarkFailed(rs, batch.back().path, synced.error());
    return Step::kEnds;
  }
  packet.unsettled = false;
  LetGo(s, reading);
  return committed;
}

}  // namespace rovane
