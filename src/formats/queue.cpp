#include "formats/queue.h"

#include <algorithm>
#include <memory>

namespace rovane {
namespace {

// The index reads the queue in blocks of this size: a queue of tens of
// megabytes is read once, in a few hundred reads.
constexpr std::int64_t kIndexBlock = std::int64_t{256} * 1024;

// A window on the queue file, refilled where the scan needs bytes. Its
// buffer is never larger than the part of the file that is scanned.
class Window {
 public:
  Window(File& f, std::int64_t from, std::int64_t size)
      : f_(f), size_(size),
        capacity_(static_cast<std::size_t>(std::clamp<std::int64_t>(size - from, 0, kIndexBlock))),
        buf_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)) {}

  // The `n` bytes at `at` (all within the file, n <= kSubTextMax + 1 or a
  // header), or nullptr on a read error.
  const std::uint8_t* At(std::int64_t at, std::size_t n) {
    if (at < start_ || at + static_cast<std::int64_t>(n) > start_ + held_) {
      const std::int64_t want =
          std::min<std::int64_t>(static_cast<std::int64_t>(capacity_), size_ - at);
      if (want < static_cast<std::int64_t>(n)) return nullptr;
      const std::int64_t got = f_.ReadAt(buf_.get(), static_cast<std::size_t>(want), at);
      if (got < static_cast<std::int64_t>(n)) return nullptr;
      start_ = at;
      held_ = got;
    }
    return buf_.get() + (at - start_);
  }

 private:
  File& f_;
  std::int64_t size_;
  std::size_t capacity_;
  std::unique_ptr<std::uint8_t[]> buf_;
  std::int64_t start_ = 0;
  std::int64_t held_ = 0;
};

// The sub type text at the start of a type 26 body, when its NUL is there.
bool ReadSubText(Window& w, std::int64_t size, QueueEntry& e) {
  const std::int64_t at = e.body_offset();
  const std::int64_t want = std::min<std::int64_t>(
      {static_cast<std::int64_t>(kSubTextMax + 1), e.header.length, std::max<std::int64_t>(size - at, 0)});
  if (want <= 0) return true;
  const auto* text = reinterpret_cast<const char*>(w.At(at, static_cast<std::size_t>(want)));
  if (!text) return false;
  if (std::optional<std::string> sub = SubTextOf({text, static_cast<std::size_t>(want)})) {
    e.sub_text = std::move(*sub);
    e.sub_text_known = true;
  }
  return true;
}

}  // namespace

std::optional<std::string> SubTextOf(std::string_view body) {
  body = body.substr(0, kSubTextMax + 1);
  const std::size_t nul = body.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  return std::string(body.substr(0, nul));
}

bool IndexQueue(File& queue, std::int64_t from, std::vector<QueueEntry>& out, QueueScan& scan) {
  const std::int64_t size = queue.SizeNow();
  if (size < 0) return false;
  Window w(queue, from, size);
  std::int64_t pos = from;
  while (pos + static_cast<std::int64_t>(kNetHeaderSize) <= size) {
    const std::uint8_t* raw = w.At(pos, kNetHeaderSize);
    if (!raw) return false;
    QueueEntry e;
    e.offset = pos;
    e.header = DecodeNetHeader(raw);
    e.whole = e.end() <= size;
    if (e.header.msg_type == kMsgNewPost && !ReadSubText(w, size, e)) return false;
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
    const std::int64_t got = queue.ReadAt(body.data() + old, want, at);
    if (got < 0) {
      body.resize(old);
      return false;
    }
    body.resize(old + static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < want) break;
    left -= static_cast<std::uint32_t>(want);
    at += static_cast<std::int64_t>(want);
  }
  return true;
}

bool MarkConsumed(File& queue, QueueEntry& e) {
  const std::uint8_t mark[2] = {0xFF, 0xFF};
  const std::int64_t at = e.offset + static_cast<std::int64_t>(kNetHeaderTypeOffset);
  if (!queue.WriteAt(mark, sizeof mark, at)) {
    // Half a mark would be a type no entry takes: the old one goes back.
    const int errnum = errno;
    const std::uint8_t type[2] = {static_cast<std::uint8_t>(e.header.msg_type & 0xFF),
                                  static_cast<std::uint8_t>(e.header.msg_type >> 8)};
    (void)queue.WriteAt(type, sizeof type, at);
    errno = errnum;
    return false;
  }
  e.header.msg_type = kMsgConsumed;
  return true;
}

}  // namespace rovane
