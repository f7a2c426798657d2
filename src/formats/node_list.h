// WWIV node list BBSDATA.NET: records of 68 bytes, no file header; a
// shorter remainder at the end is ignored. The gateway keeps the first 56
// bytes of each record:
//
//   off  width  field
//    0    2     sys_number   WWIV node number
//    2   13     phone        NUL-terminated
//   15   40     name         NUL-terminated system name
//   55    1     (kept, never read)
//   56   12     (not kept)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rovane {

inline constexpr std::size_t kNodeRecordSize = 68;

struct NodeEntry {
  std::uint16_t sys_number = 0;
  std::string phone;
  std::string name;
  std::uint8_t extra = 0;
};

NodeEntry DecodeNodeEntry(const std::uint8_t in[kNodeRecordSize]);

// Decodes every whole record of a node list file's bytes.
std::vector<NodeEntry> DecodeNodeList(std::string_view bytes);

// The first entry whose sys_number equals `node`; null when none.
const NodeEntry* FindNode(const std::vector<NodeEntry>& list, std::uint16_t node);

// For a lookup per message: SortNodeList orders the list by node number,
// keeping the file's order among entries of one number, and FindSortedNode
// then finds the same entry FindNode would have found in the file's order.
void SortNodeList(std::vector<NodeEntry>& list);
const NodeEntry* FindSortedNode(const std::vector<NodeEntry>& list, std::uint16_t node);

}  // namespace rovane
