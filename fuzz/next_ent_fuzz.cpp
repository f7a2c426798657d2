// NextEnt over any FIDO.NET, in the pass that the first byte chooses,
// until it reports the end. An alias line without "=" is Fatal, an
// expected end.
#include "config/config_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  fuzz::Input in(data, size);
  RunState rs = fuzz::QuietRunState();
  ConfigReading reading;
  reading.export_flag = in.Byte() & 1;
  reading.config.LocalNode = 0;
  reading.LineCount = 0;
  const fuzz::ScratchFile file(in.rest());
  if (!OpenConfig(reading, file.path())) __builtin_trap();
  try {
    while (const std::optional<AreaEntry> e = NextEnt(rs, reading)) {
      // Directories are kept whole; no text can outgrow one line piece.
      if (e->area.size() > 39 || e->Path.size() > 159) __builtin_trap();
    }
  } catch (const Fatal&) {
  }
  if (reading.config.NetString.size() > 10) __builtin_trap();
  CloseConfig(reading);
  return 0;
}
