// The WWIV queue s<node>.NET: network messages one after the other (a
// 24-byte header, then `length` body bytes). The export pass reads every
// header once into an index and marks each message it takes as consumed by
// writing FF FF over its msg_type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/net_header.h"
#include "platform/file.h"

namespace rovane {

struct QueueEntry {
  std::int64_t offset = 0;  // of the header
  NetHeader header;
  bool consumed() const { return header.msg_type == kMsgConsumed; }
};

// Every whole header of the queue, in file order. The scan ends at a header
// cut short by the end of the file, or where a body's length runs past it.
// False only on a read error.
bool IndexQueue(File& queue, std::vector<QueueEntry>& out);

// Reads the body of `e`: up to `length` bytes (fewer when the file ends).
bool ReadQueueBody(File& queue, const QueueEntry& e, std::string& body);

// Writes the consumed mark over the message's msg_type, and flushes it.
bool MarkConsumed(File& queue, QueueEntry& e);

}  // namespace rovane
