// One per-area traffic record, 60 bytes little-endian; the same layout in
// memory, in ROVANE.DAT (after its 4-byte period start) and in the report.
//
//   off  width  field
//    0   40     area         NUL-terminated name, NUL-filled ("Mail" for netmail);
//                            a WWIV 5 text sub type follows the name's NUL,
//                            NUL-terminated, as far as the field has room
//   40    2     sub_type     0 for a text sub type
//   42    2     host_system
//   44    4     msgs_in
//   48    4     msgs_out
//   52    4     bytes_in
//   56    4     bytes_out
#pragma once

#include <cstdint>
#include <string>

namespace rovane {

inline constexpr std::size_t kAreaStatsSize = 60;
inline constexpr std::size_t kAreaNameWidth = 40;

struct AreaStats {
  std::string area;
  std::uint16_t sub_type = 0;
  std::uint16_t host_system = 0;
  std::uint32_t msgs_in = 0;
  std::uint32_t msgs_out = 0;
  std::uint32_t bytes_in = 0;
  std::uint32_t bytes_out = 0;
  std::string sub_text;  // a WWIV 5 sub type ("GENCHAT"); sub_type is then 0
};

void EncodeAreaStats(const AreaStats& s, std::uint8_t out[kAreaStatsSize]);
AreaStats DecodeAreaStats(const std::uint8_t in[kAreaStatsSize]);

// The sub type as shown: the text of a text sub type, else the number.
std::string SubTypeText(const AreaStats& s);

}  // namespace rovane
