// BBSDATA.NET, the node list the board's network software compiles: one
// line per 68-byte record. The gateway reads the first 56 bytes; the rest
// is shown as the board writes it:
//
//   off  width  field
//   55    1     group
//   56    2     speed
//   58    2     other
//   60    2     forsys
//   62    2     numhops
//   64    4     cost
#include "formats/bytes.h"
#include "formats/node_list.h"
#include "platform/format.h"
#include "tools/dump_parts.h"
#include "tools/show.h"

namespace rovane::tools {

bool DumpNodeList(std::ostream& out, std::string_view bytes) {
  const std::string file(bytes);
  const std::vector<NodeEntry> list = DecodeNodeList(file);
  out << Format("WWIV node list, %zu bytes, %zu record%s of %zu bytes\n", bytes.size(), list.size(),
                list.size() == 1 ? "" : "s", kNodeRecordSize);
  out << Format("  %6s %5s  %-12s  %-39s %5s %5s %5s %6s %4s %6s\n", "offset", "node", "phone",
                "name", "group", "speed", "other", "forsys", "hops", "cost");
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::uint8_t* rec = p + i * kNodeRecordSize;
    const NodeEntry& e = list[i];
    out << Format("  %6zu %5u  %-12s  %-39s %5u %5u %5u %6u %4u %6lu\n", i * kNodeRecordSize,
                  static_cast<unsigned>(e.sys_number), Visible(e.phone).c_str(),
                  Visible(e.name).c_str(), static_cast<unsigned>(e.extra),
                  static_cast<unsigned>(Get16(rec + 56)), static_cast<unsigned>(Get16(rec + 58)),
                  static_cast<unsigned>(Get16(rec + 60)), static_cast<unsigned>(Get16(rec + 62)),
                  static_cast<unsigned long>(Get32(rec + 64)));
  }
  return EndsWithARecord(out, bytes, list.size() * kNodeRecordSize, "record");
}

}  // namespace rovane::tools
