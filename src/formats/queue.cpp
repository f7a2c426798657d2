#include "formats/queue.h"

#include <algorithm>

namespace rovane {
namespace {

// The sub type text at the start of a type 26 body, read without reading
// the rest of the body.
bool ReadSubText(File& queue, std::int64_t size, QueueEntry& e) {
  const std::int64_t at = e.body_offset();
  const std::int64_t want = std::min<std::int64_t>(
      {static_cast<std::int64_t>(kSubTextMax + 1), e.header.length, std::max<std::int64_t>(size - at, 0)});
  if (want <= 0) return true;
  char buf[kSubTextMax + 1];
  if (!queue.Seek(at)) return false;
  const std::size_t got = queue.Read(buf, static_cast<std::size_t>(want));
  if (queue.error()) return false;
  const char* nul = std::find(buf, buf + got, '\0');
  if (nul == buf + got) return true;
  e.sub_text.assign(buf, static_cast<std::size_t>(nul - buf));
  e.sub_text_known = true;
  return true;
}

}  // namespace

bool IndexQueue(File& queue, std::int64_t from, std::vector<QueueEntry>& out, QueueScan& scan) {
  const std::int64_t size = queue.Size();
  if (size < 0) return false;
  std::int64_t pos = from;
  while (pos + static_cast<std::int64_t>(kNetHeaderSize) <= size) {
    std::uint8_t raw[kNetHeaderSize];
    if (!queue.Seek(pos) || !queue.ReadExact(raw, sizeof raw)) return false;
    QueueEntry e;
    e.offset = pos;
    e.header = DecodeNetHeader(raw);
    e.whole = e.end() <= size;
    if (e.header.msg_type == kMsgNewPost && !ReadSubText(queue, size, e)) return false;
    out.push_back(std::move(e));
    if (!out.back().whole) break;
    pos = out.back().end();
  }
  scan.next = std::min(pos, size);
  scan.cut = pos < size;
  return true;
}

bool IndexQueue(File& queue, std::vector<QueueEntry>& out) {
  out.clear();
  QueueScan scan;
  return IndexQueue(queue, 0, out, scan);
}

bool ReadQueueBody(File& queue, const QueueEntry& e, std::string& body) {
  body.clear();
  if (!queue.Seek(e.body_offset())) return false;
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
