// DecodeFidoMsgHeader over any 190 bytes (shorter inputs are padded with
// NULs, as a reader would see a cut file only after checking its size).
#include <cstring>

#include "formats/fido_msg_header.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  std::uint8_t raw[kFidoHeaderSize] = {};
  std::memcpy(raw, data, size < sizeof raw ? size : sizeof raw);
  const FidoMsgHeader h = DecodeFidoMsgHeader(raw);
  if (h.fromUserName.size() > 36 || h.toUserName.size() > 36 || h.subject.size() > 72 ||
      h.DateTime.size() > 20)
    __builtin_trap();
  return 0;
}
