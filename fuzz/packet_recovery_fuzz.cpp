// The recovery of a packet left by a stopped run: a hidden temporary of
// any contents in the data directory, beside some P*.NET already there
// (how many, the first byte says). What must hold: the temporary is gone,
// the packets that were there are untouched, and the one published (when
// any record was whole) is the temporary's whole records, byte for byte.
#include <filesystem>

#include "core/run_state.h"
#include "fuzz_support.h"
#include "import/packet_file.h"
#include "platform/file.h"
#include "site.h"

namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  if (!rovane::ReadWholeFile(path, bytes)) __builtin_trap();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  fuzz::Input in(data, size);
  const int existing = in.Byte() % 11;  // 10: no name is free
  const std::string_view left(in.rest());
  fuzz::ScratchSite site;
  for (int n = 1; n <= existing; ++n) site.Write("data/P" + std::to_string(n) + ".NET", "old");
  // A name of the older fixed form: stale whoever runs.
  site.Write("data/.rovane-packet-old", left);
  std::int64_t whole = 0;
  {
    File f;
    if (!f.Open(site.Path("data/.rovane-packet-old"), OpenMode::Read)) __builtin_trap();
    const Expected<std::int64_t> got =
        WholeRecordsLength(f, static_cast<std::int64_t>(left.size()));
    whole = got ? *got : -1;
  }
  RunState rs = fuzz::QuietRunState();
  try {
    RecoverPackets(rs, "data");
  } catch (const Fatal&) {
    __builtin_trap();
  }
  for (int n = 1; n <= existing; ++n) {
    if (Read(site.Path("data/P" + std::to_string(n) + ".NET")) != "old") __builtin_trap();
  }
  const bool temp_left = std::filesystem::exists(site.Path("data/.rovane-packet-old"));
  const std::string next = site.Path("data/P" + std::to_string(existing + 1) + ".NET");
  if (whole == 0) {
    if (temp_left || (existing < 10 && std::filesystem::exists(next))) __builtin_trap();
  } else if (existing < 10) {
    if (temp_left || Read(next) != left.substr(0, static_cast<std::size_t>(whole))) __builtin_trap();
  } else if (!temp_left || !rs.listing.failed) {
    __builtin_trap();  // nowhere to publish: kept for a later run, and said
  }
  return 0;
}
