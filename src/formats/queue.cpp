#include "formats/queue.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "formats/net_file.h"

namespace rovane {

Status IndexQueue(File& queue, std::int64_t from, QueueScan& scan,
                  const std::function<void(QueueEntry&&)>& take) {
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
    take(std::move(e));
  }
  if (reader.failed()) return reader.error();
  scan.next = reader.pos();
  scan.cut = scan.next < *size;
  return {};
}

Status IndexQueue(File& queue, std::int64_t from, QueueIndex& out, QueueScan& scan) {
  return IndexQueue(queue, from, scan, [&out](QueueEntry&& e) { out.push_back(std::move(e)); });
}

Status IndexQueue(File& queue, QueueIndex& out) {
  out.clear();
  QueueScan scan;
  return IndexQueue(queue, 0, out, scan);
}

namespace {

constexpr std::size_t kLeast = std::size_t{1} << 13, kMost = std::size_t{1} << 18;
// A queue up to this size is read whole, in one call.
constexpr std::int64_t kWhole = std::int64_t{1} << 20;

// Up to `length` bytes at `at` (fewer when the file ends).
Status ReadBody(File& queue, std::int64_t at, std::uint32_t length, std::string& body) {
  body.clear();
  // In steps, so that a length running past the end of the file costs no
  // more memory than the file holds, and no size is asked per message; a
  // body of ordinary length is one read.
  constexpr std::size_t kStep = std::size_t{1} << 16;
  std::uint32_t left = length;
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

// Only bytes wholly in the window are taken from it: those of a record the
// file ended inside may have come since.
bool Inside(const QueueWindow& w, std::int64_t at, std::int64_t length) {
  return at >= w.at && at + length <= w.at + static_cast<std::int64_t>(w.bytes.size());
}

// The window read anew at `at`: at least `want` bytes where the file has
// them.
Status Refill(File& queue, QueueWindow& w, std::int64_t at, std::size_t want) {
  w.bytes.resize(std::max(w.size, want));
  const Expected<std::int64_t> got = queue.ReadAt(w.bytes.data(), w.bytes.size(), at);
  if (!got) {
    w.bytes.clear();
    return got.error();
  }
  w.bytes.resize(static_cast<std::size_t>(*got));
  w.at = at;
  w.served = 0;
  return {};
}

}  // namespace

Status ReadQueueBody(File& queue, const QueueEntry& e, std::string& body) {
  return ReadBody(queue, e.body_offset(), e.header.length, body);
}

Status ReadQueueRecord(File& queue, std::int64_t offset, NetHeader& h, std::string& body,
                       QueueWindow& w) {
  const auto header_size = static_cast<std::int64_t>(kNetHeaderSize);
  if (!Inside(w, offset, header_size)) {
    const bool whole = w.bytes.empty() && offset < w.indexed && w.indexed <= kWhole;
    // Copying what no message uses costs more than the read it saves.
    if (w.served > 4) w.size = std::min(w.size * 2, kMost);
    if (w.served <= 1) w.size = std::max(w.size / 2, kLeast);
    Status read = whole ? Refill(queue, w, 0, static_cast<std::size_t>(w.indexed))
                        : Refill(queue, w, offset, 0);
    if (!read) return read;
    if (!Inside(w, offset, header_size)) {
      // The index read this header whole: the file shrank under the pass.
      return DamagedError(queue.path(), w.at + static_cast<std::int64_t>(w.bytes.size()),
                          "the file ends inside a message header it held before");
    }
  }
  h = DecodeNetHeader(reinterpret_cast<const std::uint8_t*>(w.bytes.data()) + (offset - w.at));
  const NetFrame f{offset, h, NetCut::None};
  const std::int64_t span = f.end() - offset;
  if (!Inside(w, offset, span) && span <= static_cast<std::int64_t>(kMost / 2)) {
    if (Status read = Refill(queue, w, offset, 2 * static_cast<std::size_t>(span)); !read) {
      return read;
    }
  }
  if (!Inside(w, f.body_at(), h.length)) return ReadBody(queue, f.body_at(), h.length, body);
  ++w.served;
  body.assign(w.bytes, static_cast<std::size_t>(f.body_at() - w.at), h.length);
  return {};
}

Status MarkConsumed(File& queue, std::int64_t offset, std::uint16_t type) {
  const std::uint8_t mark[2] = {0xFF, 0xFF};
  const std::int64_t at = offset + static_cast<std::int64_t>(kNetHeaderTypeOffset);
  if (Status marked = queue.WriteAt(mark, sizeof mark, at); !marked) {
    // Half a mark would be a type no entry takes: the old one goes back.
    const std::uint8_t old[2] = {static_cast<std::uint8_t>(type & 0xFF),
                                 static_cast<std::uint8_t>(type >> 8)};
    // The caller is told of the failed mark either way. Where this write
    // fails too the record keeps half a mark, a type no entry takes: that is
    // the failed write's own trouble, and its error is the one returned.
    (void)queue.WriteAt(old, sizeof old, at);
    return marked;
  }
  return {};
}

}  // namespace rovane
