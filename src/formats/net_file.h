// The WWIV network file, a packet (P*.NET) or the queue (s*.NET): records
// one after the other, each
//
//   24-byte header           formats/net_header.h
//   list_len node numbers    16 bits each; a board writes them when it
//                            routes one message to several nodes; not
//                            counted in `length`
//   `length` body bytes      in parts by the main type (formats/net_body.h)
//
// The one reader of its framing: the queue index, the recovery of a packet
// cut short, --dump, --check and the bench read records through it. It
// reads a file at positions (File::ReadAt, in blocks), never through the
// stream's buffer, or bytes held in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/net_header.h"
#include "platform/file.h"

namespace rovane {

// The names under which the board's network software takes packets:
// "P1.NET" .. "P10.NET", in the order they are given out.
const std::vector<std::string>& PacketNames();

// Where the file ends inside a record.
enum class NetCut { None, Header, Nodes, Body };

struct NetFrame {
  std::int64_t offset = 0;  // of its header
  NetHeader header;         // all 0 when the header is cut short
  NetCut cut = NetCut::None;

  bool whole() const { return cut == NetCut::None; }
  std::int64_t nodes_at() const { return offset + static_cast<std::int64_t>(kNetHeaderSize); }
  std::int64_t body_at() const { return nodes_at() + 2 * std::int64_t{header.list_len}; }
  std::int64_t end() const { return body_at() + header.length; }
};

class NetFileReader {
 public:
  // The open `file` of `size` bytes (its size now), from the record at
  // offset `from`.
  NetFileReader(File& file, std::int64_t size, std::int64_t from = 0);
  // `bytes` in memory, which outlive the reader.
  explicit NetFileReader(std::string_view bytes);
  ~NetFileReader();
  NetFileReader(const NetFileReader&) = delete;
  NetFileReader& operator=(const NetFileReader&) = delete;

  // Frames the next record into `f`. A record the file cuts short is
  // handed out too, `cut` saying where (its header is read unless the
  // header itself is cut), and is the last. False at the end of the file,
  // after the record cut short, and on a read error (failed()).
  bool Next(NetFrame& f);
  bool failed() const { return failed_; }
  // Why it failed: the read's error, or a damaged Error (no system
  // reason) where the file ends short of the size it had.
  const Error& error() const { return error_; }
  std::int64_t size() const { return size_; }
  // Where the records handed out end: the offset of a record cut short,
  // else of the next one (the file's size once all are read).
  std::int64_t pos() const { return pos_ < size_ ? pos_ : size_; }

  // The node list of `f`; none when the file cuts it short. False on a
  // read error.
  bool Nodes(const NetFrame& f, std::vector<std::uint16_t>& nodes);
  // The first `max` bytes of the body of `f`, fewer where the body or the
  // file ends; valid until the next read. From a file, `max` is at most
  // kNetReadBlock. False on a read error.
  bool Body(const NetFrame& f, std::size_t max, std::string_view& body);

  // The reader reads a file in blocks of this size: a queue of tens of
  // megabytes is read once, in a few hundred reads.
  static constexpr std::size_t kNetReadBlock = std::size_t{256} * 1024;

 private:
  // The `n` bytes at `at`, all within the file, or nullptr on a read error.
  const std::uint8_t* At(std::int64_t at, std::size_t n);
  // Says the file ends at `end`, short of its size; nullptr.
  const std::uint8_t* CutShort(std::int64_t end);

  File* file_ = nullptr;
  std::string_view bytes_;
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;
  bool done_ = false;
  bool failed_ = false;
  Error error_;
  // A window on the file, refilled where the reader needs bytes; never
  // larger than the part of the file that is read.
  std::size_t capacity_ = 0;
  std::unique_ptr<std::uint8_t[]> buf_;
  std::int64_t start_ = 0;
  std::int64_t held_ = 0;
};

}  // namespace rovane
