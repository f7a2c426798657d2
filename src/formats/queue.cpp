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
  if (!queue.Seek(e.offset + static_cast<std::int64_t>(kNetHeaderSize))) return false;
  // In steps, so that a length running past the end of the file costs no
  // more memory than the file holds, and no size is asked per message.
  constexpr std::size_t kStep = std::size_t{1} << 16;
  std::uint32_t left = e.header.length;
  while (left > 0) {
    const std::size_t want = left < kStep ? left : kStep;
    const std::size_t old = body.size();
    body.resize(old + want);
    const std::size_t got = queue.Read(body.data() + old, want);
    body.resize(old + got);
    if (got < want) break;
    left -= static_cast<std::uint32_t>(want);
  }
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
