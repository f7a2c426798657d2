// The new stored messages of the export pass, written since the last
// marks as files of no name yet (or under hidden names): their data synced
// together (one sync of each
// file system, or each file where the system cannot sync a file system),
// then numbered, the names synced, then their queued messages marked
// consumed, then the marks synced (docs/durability.md). A power cut
// doubles at most one batch and loses nothing. With syncing off each
// message is numbered at once and the batch is of one message.
#pragma once

#include <cstddef>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "export/msg_dir.h"
#include "export/pass_queue.h"

namespace rovane {

struct ExportBatch {
  // The directories written to, open; the last is the one of the entry in
  // work, the others are dropped once their messages are marked.
  std::list<MsgDir> dirs;
  struct Item {
    std::size_t entry = 0;  // in the queue's index
    MsgDir* dir = nullptr;
    Unnumbered written;  // until it is numbered
    std::string name;    // its number's name in `dir`, once it has one
  };
  std::vector<Item> items;
  // The last batch of a reading of FIDO.NET: numbered, the names durable,
  // not marked yet. The queue may go without their marks; anything else
  // marks them first.
  std::vector<Item> named;
  std::set<std::size_t> written;  // the entries of `items` and `named`

  bool Written(std::size_t entry) const { return written.count(entry) != 0; }
  // Full: as many messages as a batch holds, or as many files and
  // directories held open as the process may well have.
  bool Full() const;
};

// Numbers and marks every message of the batch, as above, those left
// named by the call before first. A failure is fatal (255): the stored
// messages whose queued messages could not be marked are removed again
// first, so the next run writes each of them once. With `leave_named`
// (and syncing on) the batch stops once its names are durable: it becomes
// `named`, for TakeNamed or the next call.
void MarkBatch(RunState& rs, PassQueue& q, ExportBatch& b, bool leave_named = false);

// The queue is about to go: the named messages are done without their
// marks on the disk (a cut before its deletion is durable doubles only
// them). Marks them consumed in `q`'s index only; their entries come back.
std::vector<std::size_t> TakeNamed(PassQueue& q, ExportBatch& b);

}  // namespace rovane
