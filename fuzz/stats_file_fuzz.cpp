// ROVANE.DAT of any contents, read as a run reads it (LoadStatistics), written
// back (SaveStatistics, no report: no coordinator) and read again: the second
// reading must find what the first found. The first four bytes are the
// clock.
#include "formats/stats_file.h"
#include "fuzz_support.h"
#include "site.h"
#include "stats/stats.h"

namespace {

bool Same(const rovane::AreaStats& a, const rovane::AreaStats& b) {
  return a.area == b.area && a.sub_type == b.sub_type && a.host_system == b.host_system &&
         a.msgs_in == b.msgs_in && a.msgs_out == b.msgs_out && a.bytes_in == b.bytes_in &&
         a.bytes_out == b.bytes_out && a.sub_text == b.sub_text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  fuzz::Input in(data, size);
  const std::uint32_t now = in.Word() | (static_cast<std::uint32_t>(in.Word()) << 16);
  fuzz::ScratchSite site;
  site.Write(std::string("data/") + kStatsFileName, in.rest());
  RunState rs = fuzz::QuietRunState();
  Config cfg = fuzz::FuzzConfig();
  cfg.CNode = 0;
  LoadStatistics(rs, "data", now);
  if (rs.listing.failed) __builtin_trap();  // a file that is there is always readable here
  const std::uint32_t ltime = rs.Ltime;
  const std::vector<AreaStats> first = rs.Ldata;
  if (first.size() != (in.rest().size() < kStatsHeadSize
                           ? 0
                           : (in.rest().size() - kStatsHeadSize) / kAreaStatsSize)) {
    __builtin_trap();
  }
  SaveStatistics(rs, cfg, "data", now);
  if (rs.listing.failed) __builtin_trap();
  RunState again = fuzz::QuietRunState();
  LoadStatistics(again, "data", now);
  if (again.Ltime != ltime || again.Ldata.size() != first.size()) __builtin_trap();
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (!Same(first[i], again.Ldata[i])) __builtin_trap();
  }
  return 0;
}
