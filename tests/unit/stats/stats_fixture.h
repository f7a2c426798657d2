// Shared pieces of the statistics tests: a data directory with a run state
// over it, and byte builders for statistics files written by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "platform/fault.h"
#include "stats/stats.h"
#include "support/temp_dir.h"

namespace rovane::test {

inline constexpr std::uint32_t kMonday = 946900800;  // Mon 2000-01-03 12:00 UTC
inline constexpr std::uint32_t kSunday = 946814400;  // Sun 2000-01-02 12:00 UTC
inline constexpr std::uint32_t kWeek = 604800;

inline std::string Le16(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// One 60-byte area record, laid out by hand.
inline std::string Rec(const std::string& name, std::uint16_t sub, std::uint16_t host,
                       std::uint32_t msgs_in, std::uint32_t msgs_out, std::uint32_t bytes_in,
                       std::uint32_t bytes_out) {
  std::string r = name;
  r.resize(40, '\0');
  return r + Le16(sub) + Le16(host) + Le32(msgs_in) + Le32(msgs_out) + Le32(bytes_in) +
         Le32(bytes_out);
}

// One run of the gateway over its own data directory.
struct Gateway {
  TempDir dir;
  std::ostringstream out;
  std::ostringstream err;  // the system's reasons
  RunState rs;
  Config cfg;       // what FIDO.NET says
  AreaEntry entry;  // the entry the counts are of

  Gateway() {
    rs.listing.out = &out;
    rs.listing.err = &err;
  }
  std::string data() const { return dir.path(); }
  std::string operator/(const std::string& name) const { return dir / name; }

  void Count(const std::string& area, std::uint16_t sub, std::int16_t host, std::uint32_t msgs,
             std::uint32_t bytes, Direction d) {
    entry.area = area;
    entry.sub_type = sub;
    entry.host_system = host;
    Add_Log(rs, entry, msgs, bytes, d);
  }
  // The next run over the same directory: a fresh run state.
  void NextRun() {
    rs = RunState{};
    cfg = Config{};
    entry = AreaEntry{};
    rs.listing.out = &out;
    rs.listing.err = &err;
    out.str("");
    err.str("");
  }
};

class StatsTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTimeZone("UTC"); }
  void TearDown() override {
    fault::Reset();
    UseTimeZone("UTC");
  }
  static void UseTimeZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
};

}  // namespace rovane::test
