/*
 * Converts the period start and the area records to and from the bytes of the statistics file, in
 * memory only. Decoding and encoding share one layout, so a change to one needs the same change in
 * the other.
 */
#include "stats/stats_file.h"

#include "formats/bytes.h"

namespace rovane {

bool DecodeStatsFile(const std::string& bytes, std::uint32_t& ltime,
                     std::vector<AreaStats>& records) {
  // Also keeps the unsigned subtraction below from wrapping.
  if (bytes.size() < kStatsHeadSize) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  ltime = Get32(p);
  // 130 bytes hold (130 - 4) / 60 = 2 records.
  const std::size_t count = (bytes.size() - kStatsHeadSize) / kAreaStatsSize;
  records.clear();
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    records.push_back(DecodeAreaStats(p + kStatsHeadSize + i * kAreaStatsSize));
  }
  return true;
}

std::string EncodeStatsFile(std::uint32_t ltime, const std::vector<AreaStats>& records) {
  std::string out(kStatsHeadSize + records.size() * kAreaStatsSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  Put32(p, ltime);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodeAreaStats(records[i], p + kStatsHeadSize + i * kAreaStatsSize);
  }
  return out;
}

}  // namespace rovane
