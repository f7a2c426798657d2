#include "import/import.h"

#include <algorithm>
#include <memory>

#include "config/config_reader.h"
#include "core/area_heading.h"
#include "core/area_trouble.h"
#include "formats/stored_names.h"
#include "import/import_listing.h"
#include "import/import_message.h"
#include "import/mark_batch.h"
#include "import/packet_file.h"
#include "import/stopped_runs.h"
#include "platform/any_case.h"
#include "platform/clock.h"
#include "platform/dir_handle.h"
#include "platform/sync.h"
#include "stats/stats.h"

namespace rovane {
namespace {

// A configured directory that cannot be listed is named; the run goes on.
void NameMissingDirectory(RunState& rs, const std::string& dir, const Error& error) {
  if (error.IsMissingOnPath()) {
    Warn(rs, "Can't find directory %s\n", dir.c_str());
  } else {
    Warn(rs, "Can't read directory %s\n", dir.c_str());
  }
  Reason(rs, dir, error);
  ForgetUnreadDir(dir);
  MarkFailed(rs);
}

// The area entry's directory, listed, with its marker; nothing when it
// cannot be listed (named).
std::unique_ptr<AreaInWork> OpenArea(RunState& rs, const AreaEntry& e, ImportScratch& s) {
  auto area = std::make_unique<AreaInWork>();
  area->area = e.area;
  const std::string path = ResolveDir(e.Path, &rs.folders);
  // One listing serves the messages and the marker's clean-up.
  if (Status listed = area->dir.OpenAndList(path, area->listing); !listed) {
    NameMissingDirectory(rs, path, listed.error());
    return nullptr;
  }
  area->marker = std::make_unique<FileReplacer>(area->dir, area->listing);
  area->marker->set_batched(Syncing());
  area->marker->set_pool(&s.spares);
  return area;
}

// A batch of one area holds up to SyncBatch() messages; one gathered
// from several, fewer (GatheredPerBatch(s.in_batches)).
bool BatchFull(const ImportScratch& s) {
  return s.batch.size() >= SyncBatch() ||
         (s.areas.size() > 1 && s.batch.size() >= GatheredPerBatch(s.in_batches));
}

// What an area entry brought: messages and their text's bytes.
struct AreaCounts {
  std::uint32_t msgs = 0, bytes = 0;
};

// The messages of the area being read, each listed as it joins the batch,
// which is marked whenever it is full.
Step ImportMessages(RunState& rs, const Config& cfg, const AreaEntry& e, Packet& packet,
                    AreaInWork& area, ImportScratch& s, AreaCounts& counts) {
  for (const std::string& name : StoredMessageNames(area.listing)) {
    bool imported = false;
    if (Step step =
            ImportStoredMessage(rs, cfg, e, packet, area.dir, name, *area.marker, s, imported);
        step != Step::kDone) {
      return step;
    }
    if (!imported) continue;
    if (counts.msgs == 0) PrintAreaHeading(rs, e, "To", "From");
    PrintImportLine(rs, s.date, s.size, s.to, s.sender);
    ++counts.msgs;
    counts.bytes += static_cast<std::uint32_t>(s.size);
    if (BatchFull(s)) {
      if (Step step = MarkBatch(rs, cfg, packet, s, true); step != Step::kDone) return step;
    }
  }
  return Step::kDone;
}

// The area just read: let go when nothing of it waits to be marked; the
// batch marked when it holds as many messages or areas as it may.
Step AfterArea(RunState& rs, const Config& cfg, Packet& packet, const AreaInWork& area,
               ImportScratch& s) {
  if (area.marker->prepared() == 0) {
    s.areas.pop_back();
    return Step::kDone;
  }
  if (s.batch.size() >= GatheredPerBatch(s.in_batches) || s.areas.size() >= AreasPerBatch()) {
    return MarkBatch(rs, cfg, packet, s, false);
  }
  return Step::kDone;
}

// A failure ends the run: what the batch did before it is marked first.
Step EndAfterMarking(RunState& rs, const Config& cfg, Packet& packet, ImportScratch& s) {
  // A failure to mark is named already, and ends the run as it was ending.
  (void)MarkBatch(rs, cfg, packet, s, false);
  return Step::kEnds;
}

// All messages of the area entry `e`, its listing and its counts. Its
// messages join the batch in work, which is marked once it is full (of
// messages, or of areas) and at the end of the pass. Step::kEnds when the
// run ends, the batch marked.
Step ImportEntry(RunState& rs, const Config& cfg, const AreaEntry& e, Packet& packet,
                 ImportScratch& s) {
  std::unique_ptr<AreaInWork> opened = OpenArea(rs, e, s);
  if (!opened) return Step::kDone;
  AreaInWork& area = *opened;
  s.areas.push_back(std::move(opened));
  AreaCounts counts;
  Step step = Step::kDone;
  // Two entries of one directory: the first's messages are marked before
  // the second reads them, or they would be imported twice.
  if (std::any_of(s.areas.begin(), s.areas.end() - 1,
                  [&](const auto& a) { return a->dir.SameAs(area.dir); })) {
    step = MarkBatch(rs, cfg, packet, s, true);
  }
  if (step == Step::kDone) step = ImportMessages(rs, cfg, e, packet, area, s, counts);
  // Passed over, named: what the area did before stays in the batch and
  // counts; a rename it refuses there is named too, and the rest of it waits.
  if (step != Step::kEnds) step = AfterArea(rs, cfg, packet, area, s);
  if (step == Step::kEnds) return EndAfterMarking(rs, cfg, packet, s);
  if (counts.msgs == 0) return Step::kDone;
  PrintAreaFooter(rs, counts.msgs, counts.bytes);
  Add_Log(rs, e, counts.msgs, counts.bytes, Direction::In);
  return Step::kDone;
}

// The marker's spares go at the end of the pass; one that cannot is said.
void RemoveSpares(RunState& rs, SparePool& spares) {
  for (const Error& left : spares.Empty()) {
    Reason(rs, left);
    Warn(rs, "Can't delete %s\n", left.file.c_str());
    MarkFailed(rs);
  }
}

// Step::kEnds when the run ends, what the batch did marked.
Step ImportEntries(RunState& rs, ConfigReading& r, Packet& packet, ImportScratch& scratch) {
  const Config& cfg = r.config;
  EntryRead read = EntryRead::kNone;
  AreaEntry e;
  while ((read = NextEntry(rs, r, e)) == EntryRead::kEntry) {
    if (ImportEntry(rs, cfg, e, packet, scratch) == Step::kEnds) return Step::kEnds;
  }
  // A line that ends the run does so once what the batch did is marked.
  if (read == EntryRead::kEndsRun) return EndAfterMarking(rs, cfg, packet, scratch);
  if (MarkBatch(rs, cfg, packet, scratch, false) == Step::kEnds) return Step::kEnds;
  // Stopped at a line (not at the end of a file without entries): the
  // areas below it wait.
  if (r.ConfigStopped && r.ConfigStopLine > 0) {
    TellPassStopped(
        rs, r,
        "the areas from there on are not imported in this run; their mail waits for the next run");
  }
  return Step::kDone;
}

}  // namespace

void Import(RunState& rs, ConfigReading& r, const std::vector<std::string>& args) {
  SaySummary(rs, "\n\nImporting...\n");
  rs.wwivpath = args.size() > 1 ? args[1] : std::string();
  r.export_flag = 0;
  // What a stopped run wrote reaches the board before anything new, its
  // messages marked, and the keys of its posts are kept.
  ImportScratch scratch;
  if (!RecoverStoppedRuns(rs, scratch)) {
    SavePostKeys(rs, scratch.keys);
    return;
  }
  StartConfigPass(rs, r);

  Packet packet;
  if (!OpenNewPacket(rs, rs.wwivpath, packet)) {
    // Nothing can be imported safely: no packet data, nothing marked.
    SavePostKeys(rs, scratch.keys);
    CloseConfig(r);
    MarkFailed(rs);
    return;
  }
  const Step imported = ImportEntries(rs, r, packet, scratch);
  // The keys of the packet's posts are kept before the board can see it.
  const bool kept = SavePostKeys(rs, scratch.keys);
  if (imported == Step::kEnds) {
    // Its records are whole and their messages marked: they go out, once
    // their keys are kept.
    PublishPacket(rs, packet, kept);
    CloseConfig(r);
    Die(rs, 255);
  }
  SayPostsHeld(rs, scratch.keys);
  PublishPacket(rs, packet, kept);
  RemoveSpares(rs, scratch.spares);
  CloseConfig(r);
}

}  // namespace rovane
