// A walk over the records of a WWIV packet or queue (P*.NET, s*.NET), with
// the network file's reader (formats/net_file.h), that checks the file as
// it goes. The walk stops at the first record that the file cuts short and
// says where; what came before stays usable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/net_file.h"

namespace rovane::tools {

struct NetRecord {
  std::int64_t offset = 0;  // of its header
  NetHeader header;
  std::vector<std::uint16_t> nodes;  // the list_len node numbers
  std::string_view body;             // the body bytes present: fewer than length when cut
  bool whole = true;                 // the file holds all of the record

  // Where its parts lie in the file, as its header says.
  NetFrame frame() const { return {offset, header, NetCut::None}; }
};

struct NetWalk {
  std::vector<NetRecord> records;
  std::string problem;          // empty when the file ends right after a record
  std::int64_t problem_at = 0;  // offset the problem is reported at
};

// Walks `bytes` (the whole file, which must outlive the result).
NetWalk WalkNetFile(std::string_view bytes);

// Whether the bytes look like a packet or queue: at least one record, and
// every record whole.
bool LooksLikeNetFile(std::string_view bytes);

}  // namespace rovane::tools
