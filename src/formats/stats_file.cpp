/*
 * Converts the statistics file between raw bytes and its period start and records, purely in
 * memory, with the same offsets both ways.
 */
#include "formats/stats_file.h"

#include "formats/bytes.h"
#include "platform/format.h"

namespace rovane {

Expected<StatsFile> DecodeStatsFile(const std::string& bytes) {
  // Without this check the unsigned subtraction below would wrap to a huge count.
  if (bytes.size() < kStatsHeadSize) {
    return DamagedError({}, 0,
                        Format("%zu bytes are too few for the 4-byte period start", bytes.size()));
  }
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  StatsFile file;
  file.ltime = Get32(p);
  // Rounds down: 130 bytes give (130 - 4) / 60 = 2 records.
  const std::size_t count = (bytes.size() - kStatsHeadSize) / kAreaStatsSize;
  file.records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    file.records.push_back(DecodeAreaStats(p + kStatsHeadSize + i * kAreaStatsSize));
  }
  return file;
}

std::string EncodeStatsFile(std::uint32_t ltime, const std::vector<AreaStats>& records) {
  // Sized in full first, so `p` stays valid while the records are filled in.
  std::string out(kStatsHeadSize + records.size() * kAreaStatsSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  Put32(p, ltime);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodeAreaStats(records[i], p + kStatsHeadSize + i * kAreaStatsSize);
  }
  return out;
}

}  // namespace rovane
