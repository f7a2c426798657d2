/*
 * Walks the records of a packet or queue by arithmetic on their headers: Next decodes one header,
 * works out where the record ends and moves pos_ there without reading the node list or body.
 * Nodes and Body fetch those parts on demand for a frame that Next filled. All three get their
 * bytes through At, which points into the memory given or into one buffered window of the file. A
 * cut record or a failed header read sets done_, which ends the walk.
 */
#include "formats/net_file.h"

#include <algorithm>

#include "formats/bytes.h"
#include "platform/format.h"

namespace rovane {

const std::vector<std::string>& PacketNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int n = 1; n <= 10; ++n) v.push_back(Format("P%d.NET", n));
    return v;
  }();
  return names;
}

NetFileReader::NetFileReader(File& file, std::int64_t size, std::int64_t from)
    : file_(&file), size_(size), pos_(from),
      capacity_(static_cast<std::size_t>(
          std::clamp<std::int64_t>(size - from, 0, static_cast<std::int64_t>(kNetReadBlock)))),
      buf_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)) {}

NetFileReader::NetFileReader(std::string_view bytes)
    : bytes_(bytes), size_(static_cast<std::int64_t>(bytes.size())) {}

NetFileReader::~NetFileReader() = default;

const std::uint8_t* NetFileReader::At(std::int64_t at, std::size_t n) {
  if (!file_) return reinterpret_cast<const std::uint8_t*>(bytes_.data()) + at;
  // The window restarts at the wanted byte, not at a block boundary. In a file of 300000 bytes
  // with 0 to 262144 held, a header at 262130 would end at 262154, so 37870 bytes are read from
  // 262130 on. The refill overwrites buf_, which ends the life of pointers handed out earlier.
  if (at < start_ || at + static_cast<std::int64_t>(n) > start_ + held_) {
    const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(capacity_), size_ - at);
    if (want < static_cast<std::int64_t>(n)) return CutShort(at);
    const Expected<std::int64_t> got =
        file_->ReadAt(buf_.get(), static_cast<std::size_t>(want), at);
    if (!got) {
      error_ = got.error();
      return nullptr;
    }
    // Fewer bytes than wanted are fine as long as the `n` asked for came; held_ then keeps the
    // real count.
    if (*got < static_cast<std::int64_t>(n)) return CutShort(at + *got);
    start_ = at;
    held_ = *got;
  }
  return buf_.get() + (at - start_);
}

const std::uint8_t* NetFileReader::CutShort(std::int64_t end) {
  // The file shrank under the reader: no system reason to tell.
  error_ = DamagedError(file_->path(), end,
                        Format("the file ends at offset %lld, short of the %lld bytes it had",
                               static_cast<long long>(end), static_cast<long long>(size_)));
  return nullptr;
}

bool NetFileReader::Next(NetFrame& f) {
  if (done_ || pos_ >= size_) return false;
  f = NetFrame{};
  f.offset = pos_;
  if (size_ - pos_ < static_cast<std::int64_t>(kNetHeaderSize)) {
    f.cut = NetCut::Header;
    done_ = true;
    return true;
  }
  const std::uint8_t* raw = At(pos_, kNetHeaderSize);
  if (!raw) {
    failed_ = done_ = true;
    return false;
  }
  f.header = DecodeNetHeader(raw);
  // With offset 0, list_len 3 and length 10 the body starts at 30 and ends at 40: a size of 28
  // cuts the nodes, 35 the body.
  if (f.body_at() > size_) {
    f.cut = NetCut::Nodes;
  } else if (f.end() > size_) {
    f.cut = NetCut::Body;
  }
  if (f.whole()) {
    pos_ = f.end();
  } else {
    // pos_ stays at the start of the cut record, so pos() gives the offset to resume from.
    done_ = true;
  }
  return true;
}

bool NetFileReader::Nodes(const NetFrame& f, std::vector<std::uint16_t>& nodes) {
  nodes.clear();
  const std::size_t n = f.header.list_len;
  if (n == 0 || f.cut == NetCut::Header || f.body_at() > size_) return true;
  // list_len has 16 bits, so a list takes at most 131070 bytes and fits one read block.
  const std::uint8_t* p = At(f.nodes_at(), 2 * n);
  if (!p) {
    failed_ = true;
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) nodes.push_back(Get16(p + 2 * i));
  return true;
}

bool NetFileReader::Body(const NetFrame& f, std::size_t max, std::string_view& body) {
  const std::int64_t n = std::min<std::int64_t>(
      {static_cast<std::int64_t>(max), f.header.length, std::max<std::int64_t>(size_ - f.body_at(), 0)});
  body = {};
  if (n <= 0) return true;
  const auto* p = reinterpret_cast<const char*>(At(f.body_at(), static_cast<std::size_t>(n)));
  if (!p) {
    failed_ = true;
    return false;
  }
  body = {p, static_cast<std::size_t>(n)};
  return true;
}

}  // namespace rovane
