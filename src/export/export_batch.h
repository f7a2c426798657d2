// The new stored messages of the export pass, staged since the last marks
// under hidden names that name their queued records: their data synced
// together (one sync of each file system, or each file where the system
// cannot sync a file system), then the batch recorded as staged in the
// marks log and that synced, then each staged file numbered by a rename
// that never replaces, the names synced, then their queued messages
// marked consumed (docs/durability.md). Whatever is cut, the next run
// tells for each message whether it was numbered: each is exported
// exactly once. The emails of the batch that go back to their senders
// are staged the same way, as one packet. With syncing off the steps are
// the same, the syncs left out: their order alone holds against a kill.
#pragma once

#include <cstddef>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/pass_step.h"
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
    Unnumbered written;     // under its staged name, until it is numbered
    std::string name;       // its number's name in `dir`, once it has one
    bool recorded = false;  // its staged record may be on the disk: it is never removed
  };
  std::vector<Item> items;
  // The last batch of a reading of FIDO.NET: numbered, the names durable,
  // not marked yet. The queue may go without their marks; anything else
  // marks them first.
  std::vector<Item> named;
  std::set<std::size_t> written;  // the entries of `items` and `named`
  // The answers to the emails of the batch that go back, staged as one
  // packet in the data directory.
  struct Answers {
    std::string staged;                // its hidden name, once written
    std::vector<std::size_t> entries;  // the emails, the first naming the packet
    std::vector<std::string> notes;    // what a packet that cannot go out says of each
  } answers;

  bool Written(std::size_t entry) const { return written.count(entry) != 0; }
  // Full: as many messages as a batch holds, or as many directories held
  // open as the process may well have.
  bool Full() const;
};

// Numbers and marks every message of the batch, as above, those left
// named by the call before first. A failure ends the run (Step::kEnds,
// 255, said): staged files whose records cannot be on the disk are
// removed again; the rest stay for the next run to number or mark. With
// `leave_named` (and syncing on) the batch stops once its names are
// durable: it becomes `named`, for TakeNamed or the next call.
Step MarkBatch(RunState& rs, PassQueue& q, ExportBatch& b, bool leave_named = false);

// The queue is about to go: the named messages are done without their
// marks on the disk. Marks them consumed in `q`'s index only; their
// entries come back.
std::vector<std::size_t> TakeNamed(PassQueue& q, ExportBatch& b);

}  // namespace rovane
