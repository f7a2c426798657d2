// Faddress over any address text (it may hold NULs: the text ends at the
// first), then Fname of what it parsed.
#include "core/address.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  RunState rs = fuzz::QuietRunState();
  Config cfg = fuzz::FuzzConfig();
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t before = text.size();
  const FidoAddress a = Faddress(cfg, text);
  if (text.size() != before) __builtin_trap();  // separators are overwritten, not removed
  if (Fname(cfg, a, "JOE").size() > 3 + 4 + 4 * 7) __builtin_trap();
  return 0;
}
