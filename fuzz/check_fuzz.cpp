// --check over a small site built from the input (see site.h): it reads
// every file a run reads, with the passes' readers, and must end with 0
// or 1 whatever it finds.
#include <ostream>

#include "fuzz_support.h"
#include "site.h"
#include "tools/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  const auto files = fuzz::SplitSite({reinterpret_cast<const char*>(data), size});
  fuzz::ScratchSite site;
  site.Build(files);
  static std::ostream nowhere(nullptr);
  RunState rs;  // as main sets one up, writing nowhere
  rs.listing.out = &nowhere;
  rs.listing.err = &nowhere;
  const int status = tools::RunCheck(rs, "data");
  if (status != 0 && status != 1) __builtin_trap();
  return 0;
}
