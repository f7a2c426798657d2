// The queue s<MyNode>.NET as the export pass uses it: opened for update
// and its headers read once, then indexed by the entry that takes each
// message (a post by its sub type, an email by name for the netmail entry),
// so an entry visits only its own messages, in queue order.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/run_state.h"
#include "formats/queue.h"
#include "platform/file.h"

namespace rovane {

struct PassQueue {
  std::string path;
  File file;
  std::vector<QueueEntry> entries;
  std::unordered_map<std::uint16_t, std::vector<std::size_t>> posts;  // by sub type
  std::vector<std::size_t> mail;
  std::int16_t node = 0;  // MyNode the queue was opened for
  bool looked = false;    // the queue of `node` has been looked for
  std::string unopened;   // a queue that exists but could not be opened
};

// The queue's name for rs.MyNode, found in any case.
std::string QueuePath(const RunState& rs);

// Makes the queue of the current MyNode the open one (a NODE: line between
// two entries switches queues). A missing queue has no messages; one that
// exists but cannot be opened is reported and left alone to the end.
void UseQueue(RunState& rs, PassQueue& q);

// The messages of the current entry (rs.sub_type, 0 for netmail) in queue
// order, consumed ones included.
const std::vector<std::size_t>& EntryMessages(const RunState& rs, const PassQueue& q);

// Closes the open queue, if any; a failed close is fatal (255).
void CloseQueue(RunState& rs, PassQueue& q);

}  // namespace rovane
