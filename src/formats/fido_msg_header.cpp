/*
 * Maps a header to and from its 190-byte record by literal offsets, one line per field in each
 * direction, so a change to one function needs the same change in the other.
 */
#include "formats/fido_msg_header.h"

#include <cstring>

#include "formats/bytes.h"

namespace rovane {

void EncodeFidoMsgHeader(const FidoMsgHeader& h, std::uint8_t out[kFidoHeaderSize]) {
  // A name of 36 characters or more is stored as its first 35 and a NUL, though decoding accepts
  // 36 without one.
  PutText(out + 0, 36, h.fromUserName);
  PutText(out + 36, 36, h.toUserName);
  PutText(out + 72, 72, h.subject);
  PutText(out + 144, 20, h.DateTime);
  Put16(out + 164, h.timesRead);
  Put16(out + 166, h.destNode);
  Put16(out + 168, h.origNode);
  Put16(out + 170, h.cost);
  Put16(out + 172, h.origNet);
  Put16(out + 174, h.destNet);
  // Copied raw, because PutText would stop at an inner NUL and force the eighth byte to NUL.
  std::memcpy(out + 176, h.gatewayTag.data(), 8);
  Put16(out + 184, h.replyTo);
  Put16(out + 186, h.Attribute);
  Put16(out + 188, h.nextReply);
}

FidoMsgHeader DecodeFidoMsgHeader(const std::uint8_t in[kFidoHeaderSize]) {
  FidoMsgHeader h;
  h.fromUserName = GetText(in + 0, 36);
  h.toUserName = GetText(in + 36, 36);
  h.subject = GetText(in + 72, 72);
  h.DateTime = GetText(in + 144, 20);
  h.timesRead = Get16(in + 164);
  h.destNode = Get16(in + 166);
  h.origNode = Get16(in + 168);
  h.cost = Get16(in + 170);
  h.origNet = Get16(in + 172);
  h.destNet = Get16(in + 174);
  std::memcpy(h.gatewayTag.data(), in + 176, 8);
  h.replyTo = Get16(in + 184);
  h.Attribute = Get16(in + 186);
  h.nextReply = Get16(in + 188);
  return h;
}

std::array<std::uint8_t, 8> RovaneGatewayTag() {
  return {'R', 'O', 'V', 'A', 'N', 'E', 0, 0};
}

}  // namespace rovane
