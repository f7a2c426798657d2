#include "import/import.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "config/config_reader.h"
#include "core/area_heading.h"
#include "core/area_trouble.h"
#include "formats/stored_names.h"
#include "import/import_listing.h"
#include "import/import_message.h"
#include "import/mark_batch.h"
#include "import/packet_file.h"
#include "import/stopped_runs.h"
#include "platform/clock.h"
#include "platform/dir_handle.h"
#include "platform/fs.h"
#include "platform/sync.h"
#include "stats/stats.h"

namespace rovane {
namespace {

// A configured directory that cannot be listed is named; the run goes on.
void NameMissingDirectory(RunState& rs, const std::string& dir, int errnum) {
  if (errnum == ENOENT || errnum == ENOTDIR) {
    Warn(rs, "Can't find directory %s\n", dir.c_str());
  } else {
    Warn(rs, "Can't read directory %s\n", dir.c_str());
  }
  Reason(rs, dir, errnum);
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
    NameMissingDirectory(rs, path, listed.error().reason);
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

// All messages of the area entry `e`, its listing and its counts. Its
// messages join the batch in work, which is marked once it is full (of
// messages, or of areas) and at the end of the pass.
void ImportEntry(RunState& rs, const AreaEntry& e, Packet& packet, ImportScratch& s) {
  std::unique_ptr<AreaInWork> opened = OpenArea(rs, e, s);
  if (!opened) return;
  AreaInWork& area = *opened;
  s.areas.push_back(std::move(opened));
  std::uint32_t msgs = 0, bytes = 0;
  try {
    // Two entries of one directory: the first's messages are marked before
    // the second reads them, or they would be imported twice.
    if (std::any_of(s.areas.begin(), s.areas.end() - 1,
                    [&](const auto& a) { return a->dir.SameAs(area.dir); })) {
      MarkBatch(rs, packet, s, true);
    }
    try {
      for (const std::string& name : StoredMessageNames(area.listing)) {
        if (!ImportStoredMessage(rs, e, packet, area.dir, name, *area.marker, s)) continue;
        if (msgs == 0) PrintAreaHeading(rs, e, "To", "From");
        PrintImportLine(rs, s.date, s.size, s.to, s.sender);
        ++msgs;
        bytes += static_cast<std::uint32_t>(s.size);
        if (BatchFull(s)) MarkBatch(rs, packet, s, true);
      }
    } catch (const AreaFailed&) {
      // Named. What the area did before stays in the batch and counts; a
      // rename it refuses there is named too, and the rest of it waits.
    }
    if (area.marker->prepared() == 0) {
      s.areas.pop_back();  // nothing of it waits to be marked
    } else if (s.batch.size() >= GatheredPerBatch(s.in_batches) ||
               s.areas.size() >= AreasPerBatch()) {
      MarkBatch(rs, packet, s, false);
    }
  } catch (...) {
    // What the batch did before the failure is marked before the run ends.
    // A failure there is named already; the run ends as it was ending.
    try {
      MarkBatch(rs, packet, s, false);
    } catch (const Fatal&) {
    } catch (const AreaFailed&) {
    }
    throw;
  }
  if (msgs == 0) return;
  PrintAreaFooter(rs, msgs, bytes);
  Add_Log(rs, e, msgs, bytes, Direction::In);
}

// The marker's spares go at the end of the pass; one that cannot is said.
void RemoveSpares(RunState& rs, SparePool& spares) {
  for (const Error& left : spares.Empty()) {
    Reason(rs, left);
    Warn(rs, "Can't delete %s\n", left.file.c_str());
    MarkFailed(rs);
  }
}

void ImportEntries(RunState& rs, ConfigReading& r, Packet& packet, ImportScratch& scratch) {
  while (const std::optional<AreaEntry> e = NextEnt(rs, r)) ImportEntry(rs, *e, packet, scratch);
  MarkBatch(rs, packet, scratch, false);
  // Stopped at a line (not at the end of a file without entries): the
  // areas below it wait.
  if (r.ConfigStopped && r.ConfigStopLine > 0) {
    TellPassStopped(
        rs, r,
        "the areas from there on are not imported in this run; their mail waits for the next run");
  }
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
  // The keys of the packet's posts are kept before the board can see it.
  try {
    ImportEntries(rs, r, packet, scratch);
  } catch (...) {
    // Its records are whole and their messages marked: they go out, once
    // their keys are kept.
    const bool kept = SavePostKeys(rs, scratch.keys);
    PublishPacket(rs, packet, kept);
    CloseConfig(r);
    throw;
  }
  const bool kept = SavePostKeys(rs, scratch.keys);
  SayPostsHeld(rs, scratch.keys);
  PublishPacket(rs, packet, kept);
  RemoveSpares(rs, scratch.spares);
  CloseConfig(r);
}

}  // namespace rovane
