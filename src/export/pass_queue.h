// The queue s<MyNode>.NET as the export pass uses it.
//
// The pass takes the queue away from the board before it reads it: it is
// renamed to the hidden work name ".rovane-<its name>" in the data
// directory, so that what the board queues from then on goes into a new
// queue file instead of into the one this pass deletes. A board that had
// the queue open before the rename may still append to the work file;
// the pass indexes such records too before it deletes it (Refresh).
//
// The headers are read once into an index (export/pass_index) by the entry
// that takes each message (its route, export/queue_route: a post of type 3
// by its sub type, one of type 26 by its sub type text, an email by name
// for the netmail entry), so an entry visits only its own messages, in
// queue order. The index keeps a few bytes a message, not its header: a
// message taken is read again, header and body.
//
// A record whose from_system is the queue's own node is mail this gateway
// wrote itself (a post it imported, which the board forwards to the
// other subscribers of the sub through the gateway's node): it is never
// offered to an entry, so nothing imported goes back out.
//
// When the pass does not get to the end (a configuration error, a fatal
// error, a record cut short), the work file goes back to the queue's own
// name; when the board has written a new queue meanwhile, it stays under
// the work name and the next run finishes it before it takes the new one.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/pass_step.h"
#include "core/run_state.h"
#include "export/marks_log.h"
#include "export/msgid_serials.h"
#include "export/pass_index.h"
#include "export/queue_route.h"
#include "formats/queue.h"
#include "platform/file.h"

namespace rovane {

struct PassQueue {
  bool taken = false;     // the queue of `node` has been looked for
  std::int16_t node = 0;  // MyNode it was taken for
  bool leftover = false;  // a work file that an earlier run left
  std::string dir;        // the data directory
  std::string own;        // the queue's own name in `dir` ("s2.NET", "s2.net")
  std::string work;       // the work file's path
  File file;              // open while the queue is in hand
  // A sync of its marks failed: a second sync may report success for
  // what the first lost, so the queue is not given back under its name.
  bool marks_unsynced = false;
  // The marks of a synced batch (export/marks_log); their entries, logged
  // in the index, are marked in the work file itself only if it is kept.
  MarksLog marks;
  // The entries with a staged record (maybe on the disk) and no mark yet:
  // while there are any, the queue stays under its work name.
  std::set<std::size_t> in_doubt;
  // A returned packet waits under its hidden name (no packet name was
  // free): the queue stays under its work name for the next run.
  bool answers_left = false;

  PassIndex entries;
  QueueWindow window;  // the messages' reads (formats/queue)
  QueueScan scan;
  std::size_t round_from = 0;  // entries before it were offered to every entry already

  // The MSGID serials of the work file's records; kept from queue to queue.
  MsgIdSerials serials;
};

// The route of a message of the queue of `node` (export/queue_route).
Route QueueRoute(const QueueEntry& e, std::int16_t node);

// "s<node>.NET", the queue's name as the board gives it.
std::string QueueName(std::int16_t node);

// The file the queue of `node` is taken from, in `dir`: the work file that
// an earlier run left (`leftover`), else the queue in any case.
struct QueueFile {
  std::string name;  // in `dir`
  bool leftover = false;
};
std::optional<QueueFile> FindQueue(const std::string& dir, std::int16_t node);

// Takes the queue of `node` from `rs.wwivpath`: a work file an earlier run
// left first, else s<node>.NET in any case. A work file left has its log
// read back: its marks count, and each returned packet of its staged
// records that has no marks yet is published now (or found published).
// No queue leaves the file
// closed; a queue that cannot be taken is reported (status 1) and left
// alone. A fresh queue first has the MSGID ranges of its node's last work
// file dropped (export/msgid_serials); with FTS: Y no queue is taken while
// ROVANE.MID cannot be trusted (said, status 1). Step::kEnds (255, said):
// the taken queue cannot be read, or ROVANE.MID cannot be written.
Step TakeQueue(RunState& rs, const Config& cfg, PassQueue& q, std::int16_t node);

// Indexes what was added to the work file since the last index, and what
// became whole of a record that was cut short. `more` when there are
// entries that no round has offered to the area entries yet. Step::kEnds
// (255, said): the work file cannot be read.
Step Refresh(RunState& rs, PassQueue& q, bool& more);
// Every entry indexed so far has been offered to every area entry.
void RoundDone(PassQueue& q);

// The messages of one area entry that a round offers, in queue order,
// consumed ones included; each found in the index as it is come to, so
// that none are gathered first.
class EntryRange {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::size_t*;
    using reference = std::size_t;
    iterator(const EntryRange* range, std::size_t at) : range_(range), at_(at) {}
    std::size_t operator*() const { return at_; }
    iterator& operator++() {
      at_ = range_->index_->Next(range_->rows_, at_ + 1, range_->end_);
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    const EntryRange* range_;
    std::size_t at_;
  };
  // From `from` up to the index's end now.
  EntryRange(const PassIndex& index, std::vector<std::uint32_t> rows, std::size_t from)
      : index_(&index), rows_(std::move(rows)), from_(from), end_(index.size()) {}
  iterator begin() const { return {this, index_->Next(rows_, from_, end_)}; }
  iterator end() const { return {this, end_}; }

 private:
  const PassIndex* index_;
  std::vector<std::uint32_t> rows_;
  std::size_t from_, end_;
};

// The messages of the area entry `e` that this round offers.
EntryRange EntryMessages(const AreaEntry& e, const PassQueue& q);

// Message `i` marked consumed in the work file itself, now.
Status MarkInQueue(PassQueue& q, std::size_t i);

// The length of the sub type text that the body of message `i`, a type 26
// post an entry takes, starts with, as the index read it.
std::size_t SubTextSize(const PassQueue& q, std::size_t i);

// The hidden name, in its area directory, of the staged stored message of
// entry `i`; in the data directory, of the returned packet whose first
// email is entry `i` (docs/durability.md).
std::string StagedName(const PassQueue& q, std::size_t i);
std::string AnswersName(const PassQueue& q, std::size_t i);

// Marks `entries` consumed once their stored messages are numbered
// durably: with syncing on, in the marks log beside the work file (one
// write), else in the work file itself.
Status MarkExported(PassQueue& q, const std::vector<std::size_t>& entries);

// The staged records of a batch appended to the log and synced; from the
// append on their entries are in doubt.
Status StageRecords(PassQueue& q, const std::vector<LogRecord>& records);

// The queue is kept for the next run: its marks synced, the work file goes
// back to the queue's own name unless the board has written a new queue
// (or the marks could not be synced: a message exported again keeps its
// MSGID only under the work name). Never throws; a failure is reported
// (status 1).
void KeepQueue(RunState& rs, PassQueue& q);
// Every message is done: the work file is deleted, the directory synced,
// then its log. Those of `unmarked` (consumed in the index only; their
// stored messages durable) are marked on the disk only when the file
// cannot be deleted. A failure is reported (status 1), the work file stays
// for the next run, and false.
bool FinishQueue(RunState& rs, PassQueue& q, const std::vector<std::size_t>& unmarked = {});

}  // namespace rovane
