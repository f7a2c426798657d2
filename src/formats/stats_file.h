// ROVANE.DAT, the statistics file in the data directory. No magic number,
// no version:
//
//   off  width    contents
//    0    4       Ltime, the period start (unsigned seconds since 1970 UTC)
//    4   60 each  AreaStats records, as many as fit whole
//
// Bytes after the last whole record are ignored and vanish on the next
// write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/area_stats.h"
#include "platform/result.h"

namespace rovane {

inline constexpr const char* kStatsFileName = "ROVANE.DAT";
inline constexpr std::size_t kStatsHeadSize = 4;

struct StatsFile {
  std::uint32_t ltime = 0;  // the period start
  std::vector<AreaStats> records;
};

// The period start and the whole records of the file's bytes, or a damaged
// Error (at 0) when the file is too short for a period start.
Expected<StatsFile> DecodeStatsFile(const std::string& bytes);

std::string EncodeStatsFile(std::uint32_t ltime, const std::vector<AreaStats>& records);

}  // namespace rovane
