// DecodeNodeList over any node list file, and a lookup in what it gives.
#include "formats/node_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  const std::vector<NodeEntry> list =
      DecodeNodeList(std::string(reinterpret_cast<const char*>(data), size));
  if (list.size() != size / kNodeRecordSize) __builtin_trap();
  for (const NodeEntry& e : list) {
    if (e.phone.size() > 13 || e.name.size() > 40) __builtin_trap();
  }
  if (!list.empty() && FindNode(list, list.back().sys_number) == nullptr) __builtin_trap();
  return 0;
}
