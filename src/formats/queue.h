// The WWIV queue s<node>.NET: network messages one after the other, read
// by the network file's reader (formats/net_file.h). The export pass reads
// every header once for its index, reads each message it takes again,
// header and body, and marks it consumed by writing FF FF over its
// msg_type. The queue is read and written only at positions
// (File::ReadAt, File::WriteAt), never through the stream's buffer.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/net_body.h"
#include "formats/net_file.h"
#include "formats/net_header.h"
#include "platform/file.h"

namespace rovane {

// What the index reads of a queued message.
struct QueueEntry {
  std::int64_t offset = 0;  // of the header
  // Type 26: the sub type text before the body's first NUL, when that NUL
  // lies within kSubTextMax + 1 bytes of the body and within the file.
  std::unique_ptr<const std::string> text;
  NetHeader header;
  // The whole record (header, node list, body) was in the file when it
  // was indexed.
  bool whole = true;

  bool sub_text_known() const { return text != nullptr; }
  const std::string& sub_text() const {
    static const std::string none;
    return text ? *text : none;
  }
  bool consumed() const { return header.msg_type == kMsgConsumed; }
  NetFrame frame() const { return {offset, header, NetCut::None}; }
  std::int64_t body_offset() const { return frame().body_at(); }
  std::int64_t end() const { return frame().end(); }
};

// Every header of a queue, kept whole; the export pass keeps far less of
// each (export/pass_index).
using QueueIndex = std::deque<QueueEntry>;

// Where an index stopped.
struct QueueScan {
  std::int64_t next = 0;  // start of the first record that is not whole, or the file's end
  bool cut = false;       // bytes from `next` on: a record being written, or damage
};

// Appends to `out` every header from offset `from` on, in file order. The
// scan ends at a header cut short by the end of the file (not indexed), or
// at a record whose node list or body runs past it (indexed, not whole).
// An error only on a read error.
Status IndexQueue(File& queue, std::int64_t from, QueueIndex& out, QueueScan& scan);
// The same, each entry handed to `take` as it is read, so that the caller
// keeps of it only what it needs.
Status IndexQueue(File& queue, std::int64_t from, QueueScan& scan,
                  const std::function<void(QueueEntry&&)>& take);
// The whole queue from its start.
Status IndexQueue(File& queue, QueueIndex& out);

// Reads the body of `e`: up to `length` bytes (fewer when the file ends).
Status ReadQueueBody(File& queue, const QueueEntry& e, std::string& body);

// A stretch of the queue read in one call. A pass reads the messages of an
// entry in queue order, near one another: while they lie in the window
// they cost no read of their own.
// Its size follows how many messages a window served: an entry whose
// messages lie far apart reads little more than each message.
struct QueueWindow {
  std::int64_t at = 0;
  std::string bytes;           // as read: fewer where the file ended
  std::size_t size = 1 << 14;  // of the next read
  std::size_t served = 0;      // messages taken from this one
  // The queue's bytes from its start as indexed: a queue this small is
  // read whole at its first message, so that no message costs a read of
  // its own (a board's usual run: a few hundred messages).
  std::int64_t indexed = 0;
};

// The record at `offset`, indexed before: its header into `h` and its body
// as ReadQueueBody reads it, from `w` where the record lies wholly in it;
// else the window is read anew from the record's start. A record larger
// than half the largest window, or that the file ends inside, has its body
// read on its own. A header the file no longer holds whole is an error.
Status ReadQueueRecord(File& queue, std::int64_t offset, NetHeader& h, std::string& body,
                       QueueWindow& w);

// Writes the consumed mark over the msg_type of the message at `offset`:
// one positioned write, straight to the file. When it fails `type`, the
// one it had, is written back (a half-written mark must not leave a type
// no entry takes).
Status MarkConsumed(File& queue, std::int64_t offset, std::uint16_t type);

}  // namespace rovane
