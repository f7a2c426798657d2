// ROVANE.MID of any contents, read as the export pass reads it: the
// serials handed out are all different, across a block's end too, and a
// later run (a new reading of the file written) gives none of them again.
// The first bytes are the clock and how many serials to draw.
#include <algorithm>
#include <vector>

#include "core/run_state.h"
#include "export/msgid_serials.h"
#include "fuzz_support.h"
#include "site.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  fuzz::Input in(data, size);
  const std::uint32_t now = in.Word() | (static_cast<std::uint32_t>(in.Word()) << 16);
  const int draws = 1 + in.Word() % (2 * kMsgIdBlock + 8);
  fuzz::ScratchSite site;
  site.Write(std::string("data/") + kMsgIdFileName, in.rest());
  std::vector<std::uint32_t> given;
  try {
    RunState rs = fuzz::QuietRunState();
    rs.wwivpath = "data";
    MsgIdSerials s;
    for (int i = 0; i < draws; ++i) given.push_back(NextSerial(rs, s, now));
    RunState later = fuzz::QuietRunState();
    later.wwivpath = "data";
    MsgIdSerials t;
    const std::uint32_t next = NextSerial(later, t, now);
    if (later.failed) __builtin_trap();  // what this run wrote reads back
    given.push_back(next);
  } catch (const Fatal&) {
    __builtin_trap();  // the file can always be written here
  }
  std::sort(given.begin(), given.end());
  if (std::adjacent_find(given.begin(), given.end()) != given.end()) __builtin_trap();
  return 0;
}
