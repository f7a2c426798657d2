// ProcMess over any stored message text. The first bytes choose the area
// (netmail or an echo), whether 0x8D is a letter of the text's set, and
// LocalNode, so gate marks of this node and of others are both met.
#include "fuzz_support.h"
#include "import/proc_mess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  fuzz::Input in(data, size);
  RunState rs = fuzz::QuietRunState();
  Config cfg = fuzz::FuzzConfig();
  const std::uint8_t flags = in.Byte();
  AreaEntry e;
  e.sub_type = flags & 1 ? in.Word() : 0;
  ImportedMessage m;
  m.SoftCrIsText = (flags & 2) != 0;
  cfg.LocalNode = static_cast<std::int16_t>(in.Word() % 8);  // small, so marks can match
  m.tname = "Some Body";
  m.from.zone = cfg.FidoZone;
  const std::int32_t n = ProcMess(cfg, e, in.rest(), m);
  if (n < 0 || static_cast<std::size_t>(n) != m.text.size()) __builtin_trap();
  return 0;
}
