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

namespace rovane {

inline constexpr const char* kStatsFileName = "ROVANE.DAT";
inline constexpr std::size_t kStatsHeadSize = 4;

// Takes the period start and the whole records from the file's bytes;
// false (and nothing changed) when the file is too short for a period start.
bool DecodeStatsFile(const std::string& bytes, std::uint32_t& ltime,
                     std::vector<AreaStats>& records);

std::string EncodeStatsFile(std::uint32_t ltime, const std::vector<AreaStats>& records);

}  // namespace rovane
