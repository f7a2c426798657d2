// --dump over one file of any contents, its name (and so the reader)
// picked by the first byte: a stored message, a packet, a queue, the node
// list, ROVANE.DAT, the post keys, a name of no kind, ROVANE.MID or
// FIDO.NET. It must end with 0 or 1, also with --utf8.
#include <ostream>

#include "fuzz_support.h"
#include "site.h"
#include "tools/dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  fuzz::Input in(data, size);
  static const char* const kNames[] = {"2.MSG", "P1.NET", "S7.NET", "BBSDATA.NET",
                                       "ROVANE.DAT", "ROVANE.KEY", "OTHER.BIN", "ROVANE.MID",
                                       "FIDO.NET"};
  const std::uint8_t pick = in.Byte();
  const std::string name = kNames[(pick & 0x7f) % (sizeof kNames / sizeof *kNames)];
  fuzz::ScratchSite site;
  site.Write("data/" + name, in.rest());
  static std::ostream nowhere(nullptr);
  Listing listing;  // as main sets one up, writing nowhere
  listing.out = &nowhere;
  listing.err = &nowhere;
  const int status = tools::RunDump(listing, {"data/" + name}, (pick & 0x80) != 0);
  if (status != 0 && status != 1) __builtin_trap();
  return 0;
}
