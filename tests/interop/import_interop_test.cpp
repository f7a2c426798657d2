// FidoNet to WWIV through a real tosser: crashmail tosses a packet from its
// uplink into the *.MSG areas, and the gateway takes the mail from there.
#include <gtest/gtest.h>

#include "interop/interop_site.h"

namespace rovane::test {
namespace {

struct Expected {
  std::string subject;  // finds the record
  std::uint16_t msg_type;
  std::uint16_t to_system;
  std::uint16_t to_user;
  std::uint16_t msg_subtype;
  std::string addressee;  // type 7 only
  std::string sender;
  std::string text;
};

// The uplink's packet: netmail for two WWIV users (by name, from a point;
// by number, from another zone) and echomail in both areas, written as
// FidoNet software writes it.
std::vector<PacketMessage> TossedMail() {
  PacketMessage by_name = UplinkMessage(
      "Gate User", "Joe Fido", "Hello gateway",
      "\x01INTL 1:100/5 1:100/1\r\x01" "FMPT 6\r\x01MSGID: 1:100/1.6 1a2b3c4d\r"
      "\x01PID: Test 1\r\rHi there\rsecond line\r");
  PacketMessage by_number =
      UplinkMessage("N3 U5", "Kim Zone", "Across zones",
                    "\x01INTL 1:100/5 2:250/1\r\x01MSGID: 2:250/1 5e6f7a8b\rFrom zone two\r");
  by_number.origNet = 250;
  by_number.origNode = 1;
  PacketMessage chat = UplinkMessage(
      "All", "Ann Echo", "Chat news",
      "AREA:FIDO.CHAT\r\x01MSGID: 1:100/1 11111111\r\x01PID: Test 1\rEcho text\r"
      "--- Test 1\r * Origin: The Uplink (1:100/1)\rSEEN-BY: 100/1 5\r\x01PATH: 100/1\r");
  PacketMessage tech = UplinkMessage(
      "Bob", "Cy Tech", "Tech talk",
      "AREA:FIDO.TECH\r\x01MSGID: 1:100/1 22222222\r\x01" "CHRS: LATIN-1 2\rFirst\r\r"
      "after an empty line\r--- Test 1\r * Origin: The Uplink (1:100/1)\r"
      "SEEN-BY: 100/1 5\r\x01PATH: 100/1\r");
  return {by_name, by_number, chat, tech};
}

const Expected kImported[] = {
    {"Hello gateway", kMsgEmailByName, kBoardNode, 0, 0, "GATE USER", "Joe Fido OF 100/1.6",
     "Hi there\r\nsecond line\r\n"},
    {"Across zones", kMsgEmailByNumber, 3, 5, 0, "", "Kim Zone OF 2:250/1",
     "From zone two\r\n"},
    {"Chat news", kMsgPostToHost, kChatHost, 0, kChatSub, "", "Ann Echo",
     "To: All\r\n\r\nEcho text\r\n--- Test 1\r\n * Origin: The Uplink (1:100/1)\r\n"},
    {"Tech talk", kMsgPostToHost, kTechHost, 0, kTechSub, "", "Cy Tech",
     "To: Bob\r\n\r\nFirst\r\n\r\nafter an empty line\r\n--- Test 1\r\n"
     " * Origin: The Uplink (1:100/1)\r\n"},
};

class ImportInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CrashmailInstalled()) GTEST_SKIP() << "crashmail is not installed";
  }
};

TEST_F(ImportInterop, TossedMailReachesTheBoardOnce) {
  InteropSite site;
  site.node().Receive(InteropSite::FromUplink(TossedMail()));
  site.node().Toss();
  ASSERT_TRUE(site.node().BadMessages().empty()) << "crashmail put mail into BAD";

  site.Rovane("/W");
  std::vector<NetRecord> records = site.TakeWwivPackets();
  ASSERT_EQ(records.size(), std::size(kImported));
  for (const Expected& want : kImported) {
    SCOPED_TRACE(want.subject);
    const NetRecord* rec = nullptr;
    for (const NetRecord& r : records)
      if (SplitBody(r.header.msg_type, r.body).subject == want.subject) rec = &r;
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->header.msg_type, want.msg_type);
    EXPECT_EQ(rec->header.to_system, want.to_system);
    EXPECT_EQ(rec->header.to_user, want.to_user);
    EXPECT_EQ(rec->header.from_system, kGateNode);
    EXPECT_EQ(rec->header.msg_subtype, want.msg_subtype);
    BodyParts body = SplitBody(rec->header.msg_type, rec->body);
    EXPECT_EQ(body.addressee, want.addressee);
    EXPECT_EQ(body.sender, want.sender);
    EXPECT_EQ(body.date, "15 Jan 24  12:00:00");
    EXPECT_EQ(body.text, want.text);
  }

  // Gating rewrote the stored messages; crashmail must still see them as
  // tossed mail, not as new mail to send.
  site.node().Scan();
  EXPECT_TRUE(AllMessages(site.node().TakeOutbound()).empty());

  site.Rovane("/W");
  EXPECT_TRUE(site.TakeWwivPackets().empty()) << "a second run imported mail again";
}

}  // namespace
}  // namespace rovane::test
