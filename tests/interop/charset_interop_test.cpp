// Texts in other languages through a real tosser and scanner, both ways:
// a CP437 board's post and a UTF-8 message from FidoNet arrive with their
// characters as written, named by their CHRS kludges.
#include <gtest/gtest.h>

#include "interop/interop_site.h"
#include "support/node_list.h"

namespace rovane::test {
namespace {

// "Grüße aus München" and a box, in CP437 and in UTF-8.
const std::string kCp437Subject = "Gr\x81\xE1" "e";
const std::string kCp437Text = "Gr\x81\xE1" "e aus M\x81nchen \xC9\xCD\xBB";
const std::string kUtf8Subject = "Gr\xC3\xBC\xC3\x9F" "e";
const std::string kUtf8Text =
    "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97";

class CharsetInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CrashmailInstalled()) GTEST_SKIP() << "crashmail is not installed";
  }

  // The board's post in FIDO.CHAT through the gateway and crashmail's
  // scan: what the uplink gets.
  static PacketMessage Exported(InteropSite& site) {
    WriteFile(site.data() + "/BBSDATA.NET", BuildNodeList({{kBoardNode, "555-0100", "Test BBS"}}));
    NetRecord r;
    r.header.to_system = kGateNode;
    r.header.from_system = kBoardNode;
    r.header.from_user = 5;
    r.header.msg_type = kMsgPost;
    r.header.msg_subtype = kChatSub;
    r.header.date = kNow;
    r.body = JoinBody(kMsgPost, {"", kCp437Subject, "J\x94RG #5", "Mon Jan 15 12:00 2024",
                                 kCp437Text + "\r\n"});
    WriteFile(site.data() + "/s7.NET", BuildNetMessageWithLength(r.header, r.body));
    site.Rovane("/F");
    site.node().Scan();
    const std::vector<PacketMessage> sent = AllMessages(site.node().TakeOutbound());
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? PacketMessage{} : sent[0];
  }

  // An echomail of the uplink in FIDO.CHAT, tossed by crashmail and taken
  // by the gateway: the board's record.
  static BodyParts Imported(InteropSite& site, const std::string& chrs, const std::string& from,
                            const std::string& subject, const std::string& text) {
    site.node().Receive(InteropSite::FromUplink({UplinkMessage(
        "All", from, subject,
        "AREA:FIDO.CHAT\r\x01MSGID: 1:100/1 44444444\r\x01" "CHRS: " + chrs + "\r" + text +
            "\r--- Test 1\r * Origin: The Uplink (1:100/1)\rSEEN-BY: 100/1 5\r\x01PATH: 100/1\r")}));
    site.node().Toss();
    EXPECT_TRUE(site.node().BadMessages().empty()) << "crashmail put mail into BAD";
    site.Rovane("/W");
    const std::vector<NetRecord> records = site.TakeWwivPackets();
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? BodyParts{} : SplitBody(records[0].header.msg_type, records[0].body);
  }
};

// One board's post out and one FidoNet message in, per character set the
// echo's readers use; the board's side is CP437 either way.
struct CharsetCase {
  const char* name;
  std::string config;
  std::string sent_chrs, sent_from, sent_subject, sent_text;  // what the uplink gets
  std::string taken_chrs, taken_from, taken_subject, taken_text;  // what FidoNet writes
};

TEST_F(CharsetInterop, MessagesTravelAsWritten) {
  const std::vector<CharsetCase> cases = {
      // From FidoNet: an IBMPC message, as older software names CP437.
      {"cp437", "CHARSET: CP437\n", "CP437 2", "J\x94RG", kCp437Subject, kCp437Text,
       "IBMPC 2", "J\x94rg", kCp437Subject, kCp437Text},
      // The board writes CP437; the echo's readers want UTF-8.
      {"utf8", "CHARSET: CP437\nFIDO_CHARSET: UTF-8\n", "UTF-8 4", "J\xC3\xB6RG", kUtf8Subject,
       kUtf8Text, "UTF-8 4", "J\xC3\xB6rg", kUtf8Subject, kUtf8Text},
  };
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    InteropSite site(false, c.config);
    const PacketMessage out = Exported(site);
    std::string chrs;
    EXPECT_TRUE(FindKludge(out, "CHRS:", chrs));
    EXPECT_EQ(chrs, c.sent_chrs);
    EXPECT_EQ(out.subject, c.sent_subject);
    EXPECT_NE(out.text.find("Name: " + c.sent_from + " \r\n\r\n" + c.sent_text + "\r"),
              std::string::npos)
        << out.text;

    const BodyParts in = Imported(site, c.taken_chrs, c.taken_from, c.taken_subject, c.taken_text);
    EXPECT_EQ(in.subject, kCp437Subject);
    EXPECT_EQ(in.sender, "J\x94rg");
    EXPECT_NE(in.text.find("\r\n" + kCp437Text + "\r\n"), std::string::npos) << in.text;
  }
}

}  // namespace
}  // namespace rovane::test
