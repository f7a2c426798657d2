// The batch in work of the import pass, across areas (docs/durability.md):
// up to SyncBatch() messages of one area, or GatheredPerBatch() of several,
// each area's directory and marker kept open until its messages are marked. Marking it costs one
// sync of each file system that holds marked copies (the packet and its
// journal with them where they share it) and one more of each for the
// renames, whatever the number of areas.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/pass_step.h"
#include "core/run_state.h"
#include "import/import_message.h"
#include "import/packet_file.h"
#include "platform/dir_handle.h"
#include "platform/replacer.h"

namespace rovane {

// The most areas one batch holds open (a directory each).
std::size_t AreasPerBatch();

// The most messages of a batch gathered from several areas, after
// `marked` messages of the pass went in batches before it: 100, growing
// with the pass to the square root of 50 times `marked`, never past
// SyncBatch(). Each message in flight leaves a spare to free at the end
// of the pass, which on a disk with online discard waits for the disk:
// small areas are gathered to save their syncs, but such a batch grows
// only as far as the syncs it saves outweigh its spares.
std::size_t GatheredPerBatch(std::size_t marked);

// Marks the batch of `s`: its journal entries written, the records, the
// entries and the marked copies synced, each copy renamed over its
// message, the renames synced; then the areas are let go, but for the
// last when `reading` (it is being read). A failure ends the run
// (Step::kEnds, said), but a rename that an area refuses passes that area
// over: its messages from there on are taken back, those of later areas
// moved up in the packet and synced again before they are marked.
// Step::kPassedOver when it was the area being read.
Step MarkBatch(RunState& rs, const Config& cfg, Packet& packet, ImportScratch& s, bool reading);

}  // namespace rovane
