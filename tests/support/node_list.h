// Builder of WWIV node lists (BBSDATA.NET) for tests: 68-byte records,
// sys_number at 0, phone at 2 (13 bytes), name at 15 (40 bytes), the rest 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rovane::test {

struct NodeRecord {
  std::uint16_t sys_number = 0;
  std::string phone;  // at most 12 characters are kept
  std::string name;   // at most 39
};

std::string BuildNodeRecord(const NodeRecord& node);
std::string BuildNodeList(const std::vector<NodeRecord>& nodes);

}  // namespace rovane::test
