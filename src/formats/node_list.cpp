/*
 * Decodes fixed 68-byte records into entries and finds them by node number: FindNode scans a list
 * in any order, while FindSortedNode searches by halves and needs SortNodeList to have run first.
 */
#include "formats/node_list.h"

#include <algorithm>

#include "formats/bytes.h"

namespace rovane {

NodeEntry DecodeNodeEntry(const std::uint8_t in[kNodeRecordSize]) {
  NodeEntry e;
  e.sys_number = Get16(in);
  e.phone = GetText(in + 2, 13);
  e.name = GetText(in + 15, 40);
  e.extra = in[55];
  return e;
}

std::vector<NodeEntry> DecodeNodeList(std::string_view bytes) {
  std::vector<NodeEntry> list;
  const std::size_t n = bytes.size() / kNodeRecordSize;
  list.reserve(n);
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < n; ++i) list.push_back(DecodeNodeEntry(p + i * kNodeRecordSize));
  return list;
}

const NodeEntry* FindNode(const std::vector<NodeEntry>& list, std::uint16_t node) {
  for (const NodeEntry& e : list) {
    if (e.sys_number == node) return &e;
  }
  return nullptr;
}

void SortNodeList(std::vector<NodeEntry>& list) {
  // Stable, because lower_bound lands on the first of equal numbers, which must remain the one the
  // file had first.
  std::stable_sort(list.begin(), list.end(), [](const NodeEntry& a, const NodeEntry& b) {
    return a.sys_number < b.sys_number;
  });
}

const NodeEntry* FindSortedNode(const std::vector<NodeEntry>& list, std::uint16_t node) {
  auto it = std::lower_bound(list.begin(), list.end(), node, [](const NodeEntry& e, std::uint16_t n) {
    return e.sys_number < n;
  });
  // lower_bound gives the first number not below `node`: looking for 4 among 1, 3, 5 it stops at
  // 5, hence the equality test.
  return it != list.end() && it->sys_number == node ? &*it : nullptr;
}

}  // namespace rovane
