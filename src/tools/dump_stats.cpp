// ROVANE.DAT as a traffic viewer shows it: the period, then one line per
// area with its counts in each direction, and the totals.
#include <cstdint>

#include "formats/bytes.h"
#include "formats/stats_file.h"
#include "platform/format.h"
#include "tools/dump_parts.h"
#include "tools/show.h"

namespace rovane::tools {

// Title, rows and total line use the same column widths and must change together. The widths are
// minimums: an area name of more than 39 visible characters pushes the rest of its row to the
// right and is not cut.
void PrintAreaTable(std::ostream& out, const std::vector<AreaStats>& records) {
  out << Format("  %-39s %8s %5s %9s %9s %11s %11s\n", "area", "sub type", "host", "msgs in",
                "msgs out", "bytes in", "bytes out");
  // In, out, bytes in, bytes out, summed in 64 bits: two areas of 3,000,000,000 bytes give
  // 6,000,000,000, which 32 bits could not hold.
  std::uint64_t total[4] = {};
  for (const AreaStats& s : records) {
    out << Format("  %-39s %8s %5u %9lu %9lu %11lu %11lu\n", Visible(s.area).c_str(),
                  SubTypeText(s).c_str(), static_cast<unsigned>(s.host_system),
                  static_cast<unsigned long>(s.msgs_in), static_cast<unsigned long>(s.msgs_out),
                  static_cast<unsigned long>(s.bytes_in), static_cast<unsigned long>(s.bytes_out));
    total[0] += s.msgs_in;
    total[1] += s.msgs_out;
    total[2] += s.bytes_in;
    total[3] += s.bytes_out;
  }
  out << Format(
      "  %-39s %8s %5s %9llu %9llu %11llu %11llu\n", "total", "", "",
      static_cast<unsigned long long>(total[0]), static_cast<unsigned long long>(total[1]),
      static_cast<unsigned long long>(total[2]), static_cast<unsigned long long>(total[3]));
}

bool DumpStatistics(std::ostream& out, std::string_view bytes) {
  const std::string file(bytes);
  out << Format("traffic statistics, %zu bytes", bytes.size());
  const Expected<StatsFile> decoded = DecodeStatsFile(file);
  // Without a decoded file there is no table to show, so the open first line is ended and the
  // damage is the last output.
  if (!decoded) {
    out << "\n";
    Damaged(out, decoded.error().at, decoded.error().what);
    return false;
  }
  const std::uint32_t ltime = decoded->ltime;
  const std::vector<AreaStats>& records = decoded->records;
  out << Format(", %zu area%s\n", records.size(), records.size() == 1 ? "" : "s");
  out << "  period since " << StampText(ltime) << "\n";
  PrintAreaTable(out, records);
  // Checked after the table is printed, so the areas that were read still show when extra bytes
  // follow them. With three records the file has to end at kStatsHeadSize + 3 * kAreaStatsSize.
  return EndsWithARecord(out, bytes, kStatsHeadSize + records.size() * kAreaStatsSize,
                         "60-byte record");
}

}  // namespace rovane::tools
