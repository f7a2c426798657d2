#include "formats/queue.h"

namespace rovane {

bool IndexQueue(File& queue, std::vector<QueueEntry>& out) {
  out.clear();
  const std::int64_t size = queue.Size();
  if (size < 0) return false;
  std::int64_t pos = 0;
  while (pos + static_cast<std::int64_t>(kNetHeaderSize) <= size) {
    std::uint8_t raw[kNetHeaderSize];
    if (!queue.Seek(pos) || !queue.ReadExact(raw, sizeof raw)) return false;
    QueueEntry e;
    e.offset = pos;
    e.header = DecodeNetHeader(raw);
    out.push_back(e);
    pos += static_cast<std::int64_t>(kNetHeaderSize) + e.header.length;
  }
  return true;
}

bool ReadQueueBody(File& queue, const QueueEntry& e, std::string& body) {
  body.clear();
  const std::int64_t start = e.offset + static_cast<std::int64_t>(kNetHeaderSize);
  const std::int64_t size = queue.Size();
  if (size < 0 || !queue.Seek(start)) return false;
  std::int64_t avail = size > start ? size - start : 0;
  std::int64_t want = e.header.length < avail ? e.header.length : avail;
  body.resize(static_cast<std::size_t>(want));
  std::size_t got = queue.Read(body.data(), body.size());
  body.resize(got);
  return !queue.error();
}

bool MarkConsumed(File& queue, QueueEntry& e) {
  const std::uint8_t mark[2] = {0xFF, 0xFF};
  if (!queue.Seek(e.offset + static_cast<std::int64_t>(kNetHeaderTypeOffset))) return false;
  if (!queue.Write(mark, sizeof mark) || !queue.Flush()) return false;
  e.header.msg_type = kMsgConsumed;
  return true;
}

}  // namespace rovane
