/*
 * Lays out fixed-size node records by copying each field into a zeroed buffer at its own offset,
 * then strings them together with no separator or count.
 */
#include "support/node_list.h"

#include "formats/bytes.h"
#include "formats/node_list.h"

namespace rovane::test {

std::string BuildNodeRecord(const NodeRecord& node) {
  std::uint8_t raw[kNodeRecordSize] = {};
  Put16(raw, node.sys_number);
  PutText(raw + 2, 13, node.phone);
  PutText(raw + 15, 40, node.name);
  return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

std::string BuildNodeList(const std::vector<NodeRecord>& nodes) {
  std::string out;
  for (const NodeRecord& n : nodes) out += BuildNodeRecord(n);
  return out;
}

}  // namespace rovane::test
