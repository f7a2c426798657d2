// The 24-byte WWIV network message header: every field at its offset.
#include <gtest/gtest.h>

#include <string>

#include "formats/net_header.h"

namespace rovane {
namespace {

TEST(NetHeader, FieldsAtTheirOffsetsLittleEndian) {
  NetHeader h;
  h.to_system = 0x0102;
  h.to_user = 0x0304;
  h.from_system = 0x0506;
  h.from_user = 0x0708;
  h.msg_type = kMsgEmailByName;
  h.msg_subtype = 0x0A0B;
  h.list_len = 0x0C0D;
  h.date = 0x90000001u;    // above 2^31: the year 2046
  // The length is written as given, not worked out from the body: it stays 0xFFFFFFF0 with four
  // bytes behind the header.
  h.length = 0xFFFFFFF0u;  // a length needs all 32 bits
  h.method = 0x0E0F;
  const std::string rec = EncodeNetMessage(h, "body");
  // The count of 28, 24 for the header and 4 for the body, is needed because the bytes contain a
  // NUL that would end the string early. "body" is a separate literal since its b would otherwise
  // join the hex escape before it.
  const std::string want = std::string(
      "\x02\x01" "\x04\x03" "\x06\x05" "\x08\x07" "\x07\x00" "\x0B\x0A" "\x0D\x0C"
      "\x01\x00\x00\x90" "\xF0\xFF\xFF\xFF" "\x0F\x0E" "body", 28);
  EXPECT_EQ(rec, want);

  // Decoding the same bytes also shows that the date and length come back unsigned, with their top
  // bits kept.
  const NetHeader back = DecodeNetHeader(reinterpret_cast<const std::uint8_t*>(rec.data()));
  EXPECT_EQ(back.to_system, 0x0102);
  EXPECT_EQ(back.to_user, 0x0304);
  EXPECT_EQ(back.from_system, 0x0506);
  EXPECT_EQ(back.from_user, 0x0708);
  EXPECT_EQ(back.msg_type, kMsgEmailByName);
  EXPECT_EQ(back.msg_subtype, 0x0A0B);
  EXPECT_EQ(back.list_len, 0x0C0D);
  EXPECT_EQ(back.date, 0x90000001u);
  EXPECT_EQ(back.length, 0xFFFFFFF0u);
  EXPECT_EQ(back.method, 0x0E0F);
}

}  // namespace
}  // namespace rovane
