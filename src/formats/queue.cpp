#include "formats/queue.h"

#include <optional>
#include <string_view>

#include "formats/net_file.h"

namespace rovane {

Status IndexQueue(File& queue, std::int64_t from, std::vector<QueueEntry>& out, QueueScan& scan) {
  const Expected<std::int64_t> size = queue.SizeNow();
  if (!size) return size.error();
  NetFileReader reader(queue, *size, from);
  NetFrame f;
  while (reader.Next(f) && f.cut != NetCut::Header) {
    QueueEntry e;
    e.offset = f.offset;
    e.header = f.header;
    e.whole = f.whole();
    if (e.header.msg_type == kMsgNewPost) {
      std::string_view start;
      if (!reader.Body(f, kSubTextMax + 1, start)) return reader.error();
      if (std::optional<std::string> sub = SubTextOf(start)) {
        e.sub_text = std::move(*sub);
        e.sub_text_known = true;
      }
    }
    out.push_back(std::move(e));
  }
  if (reader.failed()) return reader.error();
  scan.next = reader.pos();
  scan.cut = scan.next < *size;
  return {};
}

Status IndexQueue(File& queue, std::vector<QueueEntry>& out) {
  out.clear();
  QueueScan scan;
  return IndexQueue(queue, 0, out, scan);
}

Status ReadQueueBody(File& queue, const QueueEntry& e, std::string& body) {
  body.clear();
  // In steps, so that a length running past the end of the file costs no
  // more memory than the file holds, and no size is asked per message; a
  // body of ordinary length is one read.
  constexpr std::size_t kStep = std::size_t{1} << 16;
  std::int64_t at = e.body_offset();
  std::uint32_t left = e.header.length;
  while (left > 0) {
    const std::size_t want = left < kStep ? left : kStep;
    const std::size_t old = body.size();
    body.resize(old + want);
    const Expected<std::int64_t> got = queue.ReadAt(body.data() + old, want, at);
    if (!got) {
      body.resize(old);
      return got.error();
    }
    body.resize(old + static_cast<std::size_t>(*got));
    if (static_cast<std::size_t>(*got) < want) break;
    left -= static_cast<std::uint32_t>(want);
    at += static_cast<std::int64_t>(want);
  }
  return {};
}

Status MarkConsumed(File& queue, QueueEntry& e) {
  const std::uint8_t mark[2] = {0xFF, 0xFF};
  const std::int64_t at = e.offset + static_cast<std::int64_t>(kNetHeaderTypeOffset);
  if (Status marked = queue.WriteAt(mark, sizeof mark, at); !marked) {
    // Half a mark would be a type no entry takes: the old one goes back.
    const std::uint8_t type[2] = {static_cast<std::uint8_t>(e.header.msg_type & 0xFF),
                                  static_cast<std::uint8_t>(e.header.msg_type >> 8)};
    // The caller is told of the failed mark either way. Where this write
    // fails too the record keeps half a mark, a type no entry takes: that is
    // the failed write's own trouble, and its error is the one returned.
    (void)queue.WriteAt(type, sizeof type, at);
    return marked;
  }
  e.header.msg_type = kMsgConsumed;
  return {};
}

}  // namespace rovane
