// Character set conversion over any bytes: the first bytes choose the two
// sets and the room; what comes out keeps to the room, and a cut keeps to
// its width.
#include <algorithm>

#include "formats/charset.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  static const char* const kSets[] = {"CP437", "UTF-8", "LATIN-1", "CP866", "ASCII", "GERMAN",
                                      "CP1252", "KLINGON"};
  fuzz::Input in(data, size);
  const std::uint8_t sets = in.Byte();
  const char* from = kSets[sets & 7];
  const char* to = kSets[(sets >> 3) & 7];
  const std::size_t max = (sets & 0x40) ? in.Word() : std::string::npos;
  const std::string_view bytes = in.rest();
  std::string out = "x";
  ConvertCharset(from, to, bytes, out, max);
  if (max != std::string::npos && out.size() > max + 1) __builtin_trap();
  if (CutToCharacters(from, std::string(bytes), max).size() > std::min(max, bytes.size())) {
    __builtin_trap();
  }
  return 0;
}
