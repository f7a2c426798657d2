// A whole run, in-process, over a small site built from the input (see
// site.h): FIDO.NET, the node list, the queue, ROVANE.DAT, ROVANE.MID, a
// packet left by a stopped run, stored messages in the areas. The first
// byte before the sections picks the switch. What must hold afterwards:
// the status is one a run can end with, the packets that were there are
// as they were, and every packet the run published holds whole records
// only (the board must never see a record in part).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>

#include "driver/driver.h"
#include "fuzz_support.h"
#include "import/packet_file.h"
#include "platform/file.h"
#include "site.h"

namespace {

bool IsPacketName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name.size() >= 6 && name[0] == 'P' && name.ends_with(".NET") &&
         std::all_of(name.begin() + 1, name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  std::string_view head;
  const auto files = fuzz::SplitSite({reinterpret_cast<const char*>(data), size}, &head);
  fuzz::ScratchSite site;
  site.Build(files);
  std::map<std::string, std::string> packets;  // those there before the run
  for (const fuzz::SiteFile& f : files) {
    if (f.path.starts_with("data/") && IsPacketName(f.path.substr(5))) {
      (void)ReadWholeFile(site.Path(f.path), packets[f.path.substr(5)]);  // unread: compared empty
    }
  }
  static const char* const kSwitches[] = {"/WF", "/FW", "/W", "/F"};
  const char* sw = kSwitches[head.empty() ? 0 : static_cast<unsigned char>(head[0]) % 4];
  static std::ostream nowhere(nullptr);
  RunState rs;
  rs.listing.out = &nowhere;
  rs.listing.err = &nowhere;
  const int status = RunMain(rs, {"rovane", "data", sw});
  if (status != 0 && status != 1 && status != 255) __builtin_trap();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(site.Path("data"), ec)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || !IsPacketName(name)) continue;
    if (const auto old = packets.find(name); old != packets.end()) {
      std::string now;
      if (!ReadWholeFile(e.path().string(), now) || now != old->second) __builtin_trap();
      continue;
    }
    File f;
    if (!f.Open(e.path().string(), OpenMode::Read)) __builtin_trap();
    const Expected<std::int64_t> bytes = f.Size();
    if (!bytes) __builtin_trap();
    const Expected<std::int64_t> whole = WholeRecordsLength(f, *bytes);
    if (!whole || *whole != *bytes) __builtin_trap();
  }
  return 0;
}
