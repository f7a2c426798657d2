#include "formats/area_stats.h"

#include "formats/bytes.h"

namespace rovane {

void EncodeAreaStats(const AreaStats& s, std::uint8_t out[kAreaStatsSize]) {
  PutText(out, kAreaNameWidth, s.area);
  Put16(out + 40, s.sub_type);
  Put16(out + 42, s.host_system);
  Put32(out + 44, s.msgs_in);
  Put32(out + 48, s.msgs_out);
  Put32(out + 52, s.bytes_in);
  Put32(out + 56, s.bytes_out);
}

AreaStats DecodeAreaStats(const std::uint8_t in[kAreaStatsSize]) {
  AreaStats s;
  s.area = GetText(in, kAreaNameWidth);
  s.sub_type = Get16(in + 40);
  s.host_system = Get16(in + 42);
  s.msgs_in = Get32(in + 44);
  s.msgs_out = Get32(in + 48);
  s.bytes_in = Get32(in + 52);
  s.bytes_out = Get32(in + 56);
  return s;
}

}  // namespace rovane
