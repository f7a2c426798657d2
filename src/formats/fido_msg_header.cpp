/*
 * Lays a stored message header out as its 190 bytes and reads it back, each field going through a
 * helper of formats/bytes.h at a fixed offset. The two functions spell out the same offsets and
 * widths separately, so a change to one needs the same change in the other, or a header no longer
 * survives the round trip.
 */
#include "formats/fido_msg_header.h"

#include "formats/bytes.h"

namespace rovane {

// The fields leave no gap, so all 190 bytes of `out` get written.
void EncodeFidoMsgHeader(const FidoMsgHeader& h, std::uint8_t out[kFidoHeaderSize]) {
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
  Put16(out + 176, h.destZone);
  Put16(out + 178, h.origZone);
  Put16(out + 180, h.destPoint);
  Put16(out + 182, h.origPoint);
  Put16(out + 184, h.replyTo);
  Put16(out + 186, h.Attribute);
  Put16(out + 188, h.nextReply);
}

// No length comes with `in`: the caller has to hold all 190 bytes before calling.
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
  h.destZone = Get16(in + 176);
  h.origZone = Get16(in + 178);
  h.destPoint = Get16(in + 180);
  h.origPoint = Get16(in + 182);
  h.replyTo = Get16(in + 184);
  h.Attribute = Get16(in + 186);
  h.nextReply = Get16(in + 188);
  return h;
}

}  // namespace rovane
