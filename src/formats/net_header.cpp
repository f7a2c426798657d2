/*
 * Converts the header between struct and file bytes, one field at a time at fixed offsets, so
 * padding in NetHeader never reaches the file. Encoder and decoder must keep the same offsets.
 */
#include "formats/net_header.h"

#include "formats/bytes.h"

namespace rovane {

void EncodeNetHeader(const NetHeader& h, std::uint8_t out[kNetHeaderSize]) {
  Put16(out + 0, h.to_system);
  Put16(out + 2, h.to_user);
  Put16(out + 4, h.from_system);
  Put16(out + 6, h.from_user);
  Put16(out + 8, h.msg_type);
  Put16(out + 10, h.msg_subtype);
  Put16(out + 12, h.list_len);
  Put32(out + 14, h.date);
  Put32(out + 18, h.length);
  Put16(out + 22, h.method);
}

NetHeader DecodeNetHeader(const std::uint8_t in[kNetHeaderSize]) {
  NetHeader h;
  h.to_system = Get16(in + 0);
  h.to_user = Get16(in + 2);
  h.from_system = Get16(in + 4);
  h.from_user = Get16(in + 6);
  h.msg_type = Get16(in + 8);
  h.msg_subtype = Get16(in + 10);
  h.list_len = Get16(in + 12);
  h.date = Get32(in + 14);
  h.length = Get32(in + 18);
  h.method = Get16(in + 22);
  return h;
}

// `length` is written as `h` has it, not taken from `body`, so the caller sets it to match
// beforehand.
std::string EncodeNetMessage(const NetHeader& h, const std::string& body) {
  std::uint8_t raw[kNetHeaderSize];
  EncodeNetHeader(h, raw);
  std::string out(reinterpret_cast<const char*>(raw), kNetHeaderSize);
  out += body;
  return out;
}

}  // namespace rovane
