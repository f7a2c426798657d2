#include "formats/queue.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "formats/net_file.h"

namespace rovane {

Status IndexQueue(File& queue, std::int64_t from, QueueIndex& out, QueueScan& scan) {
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
        e.text = std::make_unique<const std::string>(std::move(*sub));
      }
    }
    out.push_back(std::move(e));
  }
  if (reader.failed()) return reader.error();
  scan.next = reader.pos();
  scan.cut = scan.next < *size;
  return {};
}

Status IndexQueue(File& queue, QueueIndex& out) {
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

Status ReadQueueBody(File& queue, const QueueEntry& e, std::string& body, QueueWindow& w) {
  constexpr std::size_t kLeast = std::size_t{1} << 13, kMost = std::size_t{1} << 18;
  const std::int64_t at = e.body_offset();
  const std::int64_t length = e.header.length;
  // Only a body wholly in the window is taken from it: the bytes of one
  // the file ended inside may have come since.
  const auto inside = [&] {
    return at >= w.at && at + length <= w.at + static_cast<std::int64_t>(w.bytes.size());
  };
  if (!inside() && length <= static_cast<std::int64_t>(kMost / 2)) {
    // Copying what no body uses costs more than the read it saves.
    if (w.served > 4) w.size = std::min(w.size * 2, kMost);
    if (w.served <= 1) w.size = std::max(w.size / 2, kLeast);
    const std::size_t want = std::max(w.size, 2 * static_cast<std::size_t>(length));
    w.bytes.resize(want);
    const Expected<std::int64_t> got = queue.ReadAt(w.bytes.data(), want, at);
    if (!got) {
      w.bytes.clear();
      return got.error();
    }
    w.bytes.resize(static_cast<std::size_t>(*got));
    w.at = at;
    w.served = 0;
  }
  if (!inside()) return ReadQueueBody(queue, e, body);
  ++w.served;
  body.assign(w.bytes, static_cast<std::size_t>(at - w.at), static_cast<std::size_t>(length));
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
