#include "import/import.h"

#include <cerrno>

#include "config/config_reader.h"
#include "core/area_trouble.h"
#include "core/listing.h"
#include "formats/stored_names.h"
#include "import/import_listing.h"
#include "import/import_message.h"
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
  rs.failed = true;
}

// All messages of the current area entry, its listing and its counts.
void ImportEntry(RunState& rs, Packet& packet, ImportScratch& s) {
  const std::string path = ResolveDir(rs.Path, &rs.folders);
  // One listing serves the messages and the marker's clean-up.
  DirHandle dir;
  std::vector<NameEntry> listing;
  if (Status listed = dir.OpenAndList(path, listing); !listed) {
    NameMissingDirectory(rs, path, listed.error().reason);
    return;
  }
  std::uint32_t msgs = 0, bytes = 0;
  FileReplacer marker(dir, listing);
  marker.set_batched(Syncing());
  marker.set_pool(&s.spares);
  try {
    try {
      for (const std::string& name : StoredMessageNames(listing)) {
        if (!ImportStoredMessage(rs, packet, dir, name, marker, s)) continue;
        if (msgs == 0) PrintAreaHeading(rs, "To", "From");
        PrintImportLine(rs, s.date, s.size, s.to, s.sender);
        ++msgs;
        bytes += static_cast<std::uint32_t>(s.size);
        if (s.batch.size() >= SyncBatch()) MarkBatch(rs, packet, marker, s);
      }
      MarkBatch(rs, packet, marker, s);
    } catch (const AreaFailed&) {
      // Named. What the area did before is marked and counts; a rename it
      // refuses there is named too, and the rest of that batch waits.
      try {
        MarkBatch(rs, packet, marker, s);
      } catch (const AreaFailed&) {
      }
    }
  } catch (...) {
    // What the batch did before the failure is marked before the run ends.
    // A failure there is named already; the run ends as it was ending.
    try {
      MarkBatch(rs, packet, marker, s);
    } catch (const Fatal&) {
    } catch (const AreaFailed&) {
    }
    throw;
  }
  if (msgs == 0) return;
  PrintAreaFooter(rs, msgs, bytes);
  Add_Log(rs, msgs, bytes, Direction::In);
}

// The marker's spares go at the end of the pass; one that cannot is said.
void RemoveSpares(RunState& rs, SparePool& spares) {
  for (const Error& left : spares.Empty()) {
    Reason(rs, left);
    Warn(rs, "Can't delete %s\n", left.file.c_str());
    rs.failed = true;
  }
}

void ImportEntries(RunState& rs, Packet& packet, ImportScratch& scratch) {
  while (NextEnt(rs) == 0) ImportEntry(rs, packet, scratch);
}

}  // namespace

void Import(RunState& rs, const std::vector<std::string>& args) {
  SaySummary(rs, "\n\nImporting...\n");
  rs.wwivpath = args.size() > 1 ? args[1] : std::string();
  rs.export_flag = 0;
  // What a stopped run wrote reaches the board before anything new, its
  // messages marked, and the keys of its posts are kept.
  ImportScratch scratch;
  if (!RecoverStoppedRuns(rs, scratch)) {
    SavePostKeys(rs, scratch.keys);
    return;
  }
  StartConfigPass(rs);

  Packet packet;
  if (!OpenNewPacket(rs, rs.wwivpath, packet)) {
    // Nothing can be imported safely: no packet data, nothing marked.
    SavePostKeys(rs, scratch.keys);
    CloseConfig(rs);
    rs.failed = true;
    return;
  }
  // The keys of the packet's posts are kept before the board can see it.
  try {
    ImportEntries(rs, packet, scratch);
  } catch (...) {
    // Its records are whole and their messages marked: they go out, once
    // their keys are kept.
    const bool kept = SavePostKeys(rs, scratch.keys);
    PublishPacket(rs, packet, kept);
    CloseConfig(rs);
    throw;
  }
  const bool kept = SavePostKeys(rs, scratch.keys);
  SayPostsHeld(rs, scratch.keys);
  PublishPacket(rs, packet, kept);
  RemoveSpares(rs, scratch.spares);
  CloseConfig(rs);
}

}  // namespace rovane
