// The 190-byte stored message header: every field at its offset.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "formats/bytes.h"
#include "formats/fido_msg_header.h"

namespace rovane {
namespace {

using Raw = std::array<std::uint8_t, kFidoHeaderSize>;

// Copies by length, not up to a NUL, so padding is compared too. Nothing checks the range: off + n
// must stay within kFidoHeaderSize.
std::string Bytes(const Raw& raw, std::size_t off, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(raw.data()) + off, n);
}

// Each number differs from the others and has unequal high and low bytes, so two fields exchanged
// or one written high byte first shows up.
FidoMsgHeader Sample() {
  FidoMsgHeader h;
  h.fromUserName = "Joe Sender";
  h.toUserName = "All";
  h.subject = "Re: hello";
  h.DateTime = "01 Jan 00  00:00:00";
  h.timesRead = 0x0102;
  h.destNode = 0x0304;
  h.origNode = 0x0506;
  h.cost = 0x0708;
  h.origNet = 0x090A;
  h.destNet = 0xFFFE;
  h.destZone = 0x1112;
  h.origZone = 0x1314;
  h.destPoint = 0x1516;
  h.origPoint = 0x1718;
  h.replyTo = 0x0B0C;
  h.Attribute = kAttrPrivate | kAttrKillSent;
  h.nextReply = 0x0D0E;
  return h;
}

TEST(FidoMsgHeader, FieldsAtTheirOffsetsLittleEndian) {
  Raw raw;
  // A filler other than zero: a padding byte the encoder failed to write would stay 0xEE and break
  // the comparisons.
  raw.fill(0xEE);
  EncodeFidoMsgHeader(Sample(), raw.data());
  EXPECT_EQ(Bytes(raw, 0, 36), std::string("Joe Sender") + std::string(26, '\0'));
  EXPECT_EQ(Bytes(raw, 36, 36), std::string("All") + std::string(33, '\0'));
  EXPECT_EQ(Bytes(raw, 72, 72), std::string("Re: hello") + std::string(63, '\0'));
  // The text has 19 characters; the length of 20 takes in the literal's own NUL, which fills the
  // field's last byte.
  EXPECT_EQ(Bytes(raw, 144, 20), std::string("01 Jan 00  00:00:00", 20));
  const struct {
    std::size_t off;
    std::uint16_t value;
  } words[] = {{164, 0x0102}, {166, 0x0304}, {168, 0x0506}, {170, 0x0708}, {172, 0x090A},
               {174, 0xFFFE}, {176, 0x1112}, {178, 0x1314}, {180, 0x1516}, {182, 0x1718},
               {184, 0x0B0C}, {186, 0x0081}, {188, 0x0D0E}};
  // Low byte first: destNet 0xFFFE is FE at 174 and FF at 175.
  for (const auto& w : words) {
    EXPECT_EQ(raw[w.off], w.value & 0xFF) << w.off;
    EXPECT_EQ(raw[w.off + 1], w.value >> 8) << w.off;
  }

  const FidoMsgHeader back = DecodeFidoMsgHeader(raw.data());
  const FidoMsgHeader want = Sample();
  EXPECT_EQ(back.fromUserName, want.fromUserName);
  EXPECT_EQ(back.toUserName, want.toUserName);
  EXPECT_EQ(back.subject, want.subject);
  EXPECT_EQ(back.DateTime, want.DateTime);
  // Has its top bit set, so it comes back as 65534 only if read unsigned.
  EXPECT_EQ(back.destNet, 0xFFFE);
  EXPECT_EQ(back.Attribute, 0x0081);
  EXPECT_EQ(back.destZone, want.destZone);
  EXPECT_EQ(back.origZone, want.origZone);
  EXPECT_EQ(back.destPoint, want.destPoint);
  EXPECT_EQ(back.origPoint, want.origPoint);
  EXPECT_EQ(back.nextReply, 0x0D0E);
}

// The reader accepts one character more than the writer puts out: a name of 36 is read whole, but
// encoding it again keeps 35.
TEST(FidoMsgHeader, FullFieldWithoutNulIsTakenWholeAndNoFurther) {
  Raw raw;
  raw.fill('x');  // no NUL anywhere: each field ends at its width
  const FidoMsgHeader h = DecodeFidoMsgHeader(raw.data());
  EXPECT_EQ(h.fromUserName, std::string(36, 'x'));
  EXPECT_EQ(h.toUserName, std::string(36, 'x'));
  EXPECT_EQ(h.subject, std::string(72, 'x'));
  EXPECT_EQ(h.DateTime, std::string(20, 'x'));
}

TEST(FidoMsgHeader, GarbageAfterTheNulIsNotRead) {
  Raw raw{};
  // The explicit length carries the bytes after the NUL into the field; without it the string
  // would end at "Bob" and test nothing.
  const std::string field = std::string("Bob\0junk", 8);
  std::copy(field.begin(), field.end(), raw.begin() + 36);
  EXPECT_EQ(DecodeFidoMsgHeader(raw.data()).toUserName, "Bob");
}

// The last byte of a text field is kept for a NUL, so 50 characters become 35 in a field of 36, 72
// become 71, and 20 become 19.
TEST(FidoMsgHeader, WriterCutsTextsToWidthLessOne) {
  FidoMsgHeader h;
  h.fromUserName = std::string(50, 'a');
  h.subject = std::string(72, 's');
  h.DateTime = std::string(20, 'd');
  Raw raw;
  raw.fill(0xEE);
  EncodeFidoMsgHeader(h, raw.data());
  EXPECT_EQ(Bytes(raw, 0, 36), std::string(35, 'a') + '\0');
  EXPECT_EQ(Bytes(raw, 72, 72), std::string(71, 's') + '\0');
  EXPECT_EQ(Bytes(raw, 144, 20), std::string(19, 'd') + '\0');
  EXPECT_EQ(DecodeFidoMsgHeader(raw.data()).fromUserName, std::string(35, 'a'));
}

TEST(PutText, NulInsideTheTextEndsIt) {
  // Left unset on purpose of the check: all eight bytes must come from PutText, which drops "cd"
  // and fills the rest with NULs.
  std::uint8_t field[8];
  PutText(field, sizeof field, std::string("ab\0cd", 5));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 8), std::string("ab\0\0\0\0\0\0", 8));
}

}  // namespace
}  // namespace rovane
