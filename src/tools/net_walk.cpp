#include "tools/net_walk.h"

#include "formats/bytes.h"
#include "platform/format.h"

namespace rovane::tools {
namespace {

const std::uint8_t* At(std::string_view bytes, std::size_t pos) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + pos;
}

}  // namespace

NetWalk WalkNetFile(std::string_view bytes) {
  NetWalk w;
  std::size_t pos = 0;
  const std::size_t size = bytes.size();
  while (pos < size) {
    const std::size_t left = size - pos;
    if (left < kNetHeaderSize) {
      w.problem = Format("a record header cut short: %zu of %zu bytes", left, kNetHeaderSize);
      w.problem_at = static_cast<std::int64_t>(pos);
      return w;
    }
    NetRecord r;
    r.offset = static_cast<std::int64_t>(pos);
    r.header = DecodeNetHeader(At(bytes, pos));
    std::size_t p = pos + kNetHeaderSize;
    const std::size_t list_bytes = std::size_t{r.header.list_len} * 2;
    if (size - p < list_bytes) {
      w.problem = Format("record %zu: its list of %u nodes runs past the end of the file",
                         w.records.size() + 1, static_cast<unsigned>(r.header.list_len));
      w.problem_at = static_cast<std::int64_t>(p);
      r.whole = false;
      w.records.push_back(r);
      return w;
    }
    for (std::size_t i = 0; i < r.header.list_len; ++i)
      r.nodes.push_back(Get16(At(bytes, p + 2 * i)));
    p += list_bytes;
    const std::size_t there = size - p;
    if (there < r.header.length) {
      w.problem =
          Format("record %zu: its length %lu runs past the end of the file (%zu body bytes follow)",
                 w.records.size() + 1, static_cast<unsigned long>(r.header.length), there);
      w.problem_at = r.offset + 18;  // the length field
      r.body = bytes.substr(p);
      r.whole = false;
      w.records.push_back(r);
      return w;
    }
    r.body = bytes.substr(p, r.header.length);
    w.records.push_back(r);
    pos = p + r.header.length;
  }
  return w;
}

bool LooksLikeNetFile(std::string_view bytes) {
  const NetWalk w = WalkNetFile(bytes);
  return !w.records.empty() && w.problem.empty();
}

}  // namespace rovane::tools
