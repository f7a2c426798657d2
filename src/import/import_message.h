// One stored message through the import pass: filter, convert, write its
// marked copy and append its record to the packet; a batch of them is
// then synced and marked gated (docs/durability.md).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/pass_step.h"
#include "core/run_state.h"
#include "formats/import_journal.h"
#include "import/imported_message.h"
#include "import/packet_file.h"
#include "import/post_key_table.h"
#include "platform/dir_handle.h"
#include "platform/replacer.h"

namespace rovane {

// Stored messages of this size or more are never imported.
inline constexpr std::int64_t kMaxStoredMessage = 28000;

// A message of the batch in work: where its record starts in the packet,
// its path, its journal entry and where that starts in the journal. The
// messages of one area follow each other.
struct Marking {
  std::int64_t record_at = 0;
  std::string path;
  JournalEntry entry;
  std::int64_t journal_at = 0;
};

// An area with messages in the batch in work, or being read
// (import/mark_batch.h).
struct AreaInWork {
  std::string area;  // its name, for what is said of it
  DirHandle dir;
  std::vector<NameEntry> listing;
  std::unique_ptr<FileReplacer> marker;
};

// Buffers reused from message to message, what the listing line of the
// last imported message shows, and what the pass remembers across areas.
struct ImportScratch {
  std::string file;    // the stored message as read
  std::string record;  // the packet record being built
  std::string marked;  // the stored message with the gate mark
  std::string addressee;
  std::string date;
  std::string to;
  std::string sender;
  std::int32_t size = 0;  // converted text length
  // Messages skipped for their size, each named once.
  std::set<std::string> too_big;
  // Character sets that messages named and the library does not know,
  // each named once.
  std::set<std::string> named_charsets;
  // Header dates of email given out so far (WWIV 5): no two share one.
  std::set<std::uint32_t> dates;
  // The duplicate keys of WWIV 5 posts, loaded at the pass's first one.
  PostKeyTable keys;
  // The batch in work: records written, marked copies prepared.
  std::vector<Marking> batch;
  // Messages of the batches marked so far in the pass (import/mark_batch.h).
  std::size_t in_batches = 0;
  // Replaced files handed on from area to area as temporaries.
  SparePool spares;
  // The areas with messages in the batch, in the order read, the one being
  // read last (import/mark_batch.h); after `spares`, which they hand theirs.
  std::vector<std::unique_ptr<AreaInWork>> areas;
  // Messages whose records a stopped run's packet holds, not marked yet
  // (import/stopped_runs.h): never imported again.
  std::set<std::string> claimed;
};

// Imports the stored message `name` of the open area directory `dir` of
// the entry `e` when it is meant for the gateway and not gated yet;
// `imported` tells whether it was. `marker` rewrites the stored messages
// of `dir`. Its record is in the packet and its marked copy prepared when
// this returns, both part of the batch in `s`; any failure on the way
// leaves the packet as it was before the record and ends the run
// (Step::kEnds, said), unless the message or its directory refuses this
// process: then the area is passed over (Step::kPassedOver,
// core/area_trouble.h).
Step ImportStoredMessage(RunState& rs, const Config& cfg, const AreaEntry& e, Packet& packet,
                         const DirHandle& dir, const std::string& name, FileReplacer& marker,
                         ImportScratch& s, bool& imported);

// "Error marking <path> as gated: <step>", and the system's reason.
void SayMarkFailed(RunState& rs, const std::string& path, const Error& error);

// The header date of the imported message `m`: the run's clock on WWIV 4; on
// WWIV 5 the stored date text where it reads as one, stepped on by a
// second while an earlier email of the pass has it, or for a post, while
// its duplicate key is taken (post_key_table.h); `identity` is what the
// post is (PostIdentity).
std::uint32_t HeaderDate(const Config& cfg, const AreaEntry& e, const ImportedMessage& m,
                         const std::string& date_text, const std::string& title,
                         std::uint64_t identity, ImportScratch& s);

}  // namespace rovane
