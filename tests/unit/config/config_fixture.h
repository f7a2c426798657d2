// Runs the configuration reader over a FIDO.NET written into a temporary
// directory and collects the entries it hands out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_reader.h"
#include "core/run_state.h"
#include "support/temp_dir.h"

namespace rovane {

struct Entry {
  std::string area, Path;
  std::uint16_t sub_type = 0;
  std::int16_t host_system = 0;
  std::uint8_t bd_flag = 0;
  bool operator==(const Entry&) const = default;
};

inline void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.area << ", " << e.Path << ", " << e.sub_type << ", " << e.host_system << ", "
      << int{e.bd_flag} << "}";
}

inline constexpr std::uint8_t kImport = 0, kExport = 1;

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() { rs_.listing.out = &out_; }

  // Opens `text` as FIDO.NET and calls NextEnt until it gives no entry.
  std::vector<Entry> Walk(const std::string& text, std::uint8_t export_flag) {
    test::WriteFile(dir_ / "FIDO.NET", text);
    reading_.export_flag = export_flag;
    reading_.LineCount = 0;
    EXPECT_TRUE(OpenConfig(reading_, dir_ / "FIDO.NET"));
    std::vector<Entry> entries;
    for (int guard = 0; guard < 1000; ++guard) {
      const std::optional<AreaEntry> e = NextEnt(rs_, reading_);
      if (!e) break;
      entries.push_back({e->area, e->Path, e->sub_type, e->host_system, e->bd_flag});
    }
    CloseConfig(reading_);
    return entries;
  }

  test::TempDir dir_;
  std::ostringstream out_;
  RunState rs_;
  ConfigReading reading_;
};

}  // namespace rovane
