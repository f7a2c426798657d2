// What stopped import passes left in the data directory, taken up before
// anything new is imported (docs/durability.md): each journal of a stopped
// run, with its packet where that is still hidden. The packet is cut back
// to the records its journal counts, the stored messages of those records
// that are not marked yet are marked now (never imported again), the keys
// of its WWIV 5 posts are kept, and it is published; the journal goes once
// all of that is durable.
#pragma once

#include "core/run_state.h"
#include "import/import_message.h"

namespace rovane {

// Recovers every stopped run's packet, with or without a journal. What
// cannot be done now is said and waits for the next run; the messages
// whose records are out but that could not be marked are left in
// `s.claimed`, so that this pass passes them over. False when a journal
// cannot be read: then nothing may be imported, since any message could
// have its record out already.
bool RecoverStoppedRuns(RunState& rs, ImportScratch& s);

}  // namespace rovane
