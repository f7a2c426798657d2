// WWIV to FidoNet through a real scanner: the gateway writes the board's
// posts and email into the *.MSG areas, crashmail packs them for its
// uplink, and mail that comes back is not gated a second time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "interop/interop_site.h"
#include "support/node_list.h"

namespace rovane::test {
namespace {

NetRecord Queued(std::uint16_t type, std::uint16_t subtype, std::uint16_t user,
                 const BodyParts& parts) {
  NetRecord r;
  r.header.to_system = kGateNode;
  r.header.from_system = kBoardNode;
  r.header.from_user = user;
  r.header.msg_type = type;
  r.header.msg_subtype = subtype;
  r.header.date = kNow;
  r.body = JoinBody(type, parts);
  return r;
}

NetRecord Post(std::uint16_t sub, const std::string& subject, const std::string& text) {
  return Queued(kMsgPost, sub, 5, {"", subject, "JOE SYSOP #5", "Mon Jan 15 12:00 2024", text});
}

NetRecord Email(const std::string& to, const std::string& subject, const std::string& text) {
  return Queued(kMsgEmailByName, 0, 5, {to, subject, "JOE SYSOP #5", "Mon Jan 15 12:00 2024", text});
}

void WriteQueue(const InteropSite& site, const std::vector<NetRecord>& queue) {
  std::string bytes;
  for (const NetRecord& r : queue) bytes += BuildNetMessageWithLength(r.header, r.body);
  WriteFile(site.data() + "/s" + std::to_string(kGateNode) + ".NET", bytes);
}

void WriteNodeList(const InteropSite& site) {
  WriteFile(site.data() + "/BBSDATA.NET",
            BuildNodeList({{2, "555-0102", "Other Board"}, {kBoardNode, "555-0100", "Test BBS"}}));
}

const char kOrigin[] = "TestNet: Test BBS [555-0100] - Node 1";

struct Sent {
  std::string subject;  // finds the message
  std::string area;     // empty for netmail
  std::string to;
  std::string from;
  std::uint16_t destNet, destNode;
  std::string intl, topt;              // empty: the kludge must be absent
  std::vector<std::string> lines;      // the visible text
};

// Lines a reader sees: no kludges, no AREA: and no SEEN-BY: lines.
std::vector<std::string> VisibleLines(const PacketMessage& m) {
  std::vector<std::string> out;
  for (const std::string& line : TextLines(m.text))
    if (line.rfind("\x01", 0) != 0 && line.rfind("AREA:", 0) != 0 && line.rfind("SEEN-BY:", 0) != 0)
      out.push_back(line);
  return out;
}

const PacketMessage* BySubject(const std::vector<PacketMessage>& msgs, const std::string& s) {
  auto it = std::find_if(msgs.begin(), msgs.end(),
                         [&](const PacketMessage& m) { return m.subject == s; });
  return it == msgs.end() ? nullptr : &*it;
}

void ExpectSent(const std::vector<PacketMessage>& msgs, const Sent& want) {
  SCOPED_TRACE(want.subject);
  const PacketMessage* m = BySubject(msgs, want.subject);
  ASSERT_NE(m, nullptr) << "crashmail did not send it";
  EXPECT_EQ(AreaTag(*m), want.area);
  EXPECT_EQ(m->to, want.to);
  EXPECT_EQ(m->from, want.from);
  EXPECT_EQ(m->origNet, 100);
  EXPECT_EQ(m->origNode, 5);
  EXPECT_EQ(m->destNet, want.destNet);
  EXPECT_EQ(m->destNode, want.destNode);
  std::string value;
  EXPECT_TRUE(FindKludge(*m, "DUZODUZE:", value));
  EXPECT_EQ(value, "1 TestNet N1 U5");
  EXPECT_EQ(FindKludge(*m, "INTL", value) ? value : "", want.intl);
  EXPECT_EQ(FindKludge(*m, "TOPT", value) ? value : "", want.topt);
  EXPECT_EQ(VisibleLines(*m), want.lines);
}

// Stored messages of an area, not counting crashmail's 1.msg.
int StoredMessages(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    n += e.path().extension() == ".msg" && e.path().filename() != "1.msg";
  return n;
}

class ExportInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CrashmailInstalled()) GTEST_SKIP() << "crashmail is not installed";
  }
};

TEST_F(ExportInterop, BoardMailLeavesThroughCrashmailAndIsNotGatedBack) {
  InteropSite site;
  WriteNodeList(site);
  WriteQueue(site, {Post(kChatSub, "Gateway news", "First post\r\nline two\r\n"),
                    Post(kTechSub, "For Bob", "To: Bob\r\nHello Bob\r\n"),
                    Post(14, "No such sub", "Stays on the board\r\n"),
                    Email("JOE OF 2:200/3", "Zone hop", "Across the zones\r\n"),
                    Email("PAT OF 1:100/7.4", "To a point", "Hello point\r\n"),
                    Email("ANN OF 100/1", "Next door", "Hello uplink\r\n")});
  site.Rovane("/F");
  site.node().Scan();
  std::vector<PacketMessage> sent = AllMessages(site.node().TakeOutbound());

  const std::string name = "Name: JOE SYSOP ";
  // crashmail ends a netmail text that ends in LF with one more CR before
  // its Via line: one more empty line.
  const Sent kSent[] = {
      {"Gateway news", "FIDO.CHAT", "All", "N1 U5", 100, 1, "", "",
       {name, "", "First post", "line two", "", kOrigin, ""}},
      {"For Bob", "FIDO.TECH", "Bob", "N1 U5", 100, 1, "", "",
       {name, "", "Hello Bob", "", kOrigin, ""}},
      {"Zone hop", "", "JOE", "N1 U5", 200, 3, "2:200/3 1:100/5", "",
       {name, "", "Across the zones", "", kOrigin, "", ""}},
      {"To a point", "", "PAT", "N1 U5", 100, 7, "", "4",
       {name, "", "Hello point", "", kOrigin, "", ""}},
      {"Next door", "", "ANN", "N1 U5", 100, 1, "", "",
       {name, "", "Hello uplink", "", kOrigin, "", ""}},
  };
  EXPECT_EQ(sent.size(), std::size(kSent));
  for (const Sent& want : kSent) ExpectSent(sent, want);
  for (const PacketMessage& m : sent)
    EXPECT_TRUE(!AreaTag(m).empty() || (m.attribute & 0x0001)) << m.subject << " is not private";

  // The uplink echoes the gateway's echomail back, and brings one new post.
  std::vector<PacketMessage> back;
  for (const PacketMessage& m : sent) {
    if (AreaTag(m).empty()) continue;
    PacketMessage echo = UplinkMessage(m.to, m.from, m.subject, m.text);
    echo.date = m.date;
    back.push_back(echo);
  }
  back.push_back(UplinkMessage("All", "Dee New", "Fresh news",
                               "AREA:FIDO.TECH\r\x01MSGID: 1:100/1 33333333\rBrand new\r"
                               "--- Test 1\r * Origin: The Uplink (1:100/1)\r"
                               "SEEN-BY: 100/1 5\r\x01PATH: 100/1\r"));
  site.node().Receive(InteropSite::FromUplink(back));
  site.node().Toss();
  ASSERT_TRUE(site.node().BadMessages().empty()) << "crashmail put mail into BAD";
  // The originals and the echoes side by side, so both must be passed over.
  EXPECT_EQ(StoredMessages(site.area("chat")), 2);
  EXPECT_EQ(StoredMessages(site.area("tech")), 3);

  site.Rovane("/W");
  std::vector<NetRecord> imported = site.TakeWwivPackets();
  ASSERT_EQ(imported.size(), 1u) << "the gateway's own mail came back";
  EXPECT_EQ(imported[0].header.msg_type, kMsgPostToHost);
  EXPECT_EQ(imported[0].header.msg_subtype, kTechSub);
  BodyParts body = SplitBody(imported[0].header.msg_type, imported[0].body);
  EXPECT_EQ(body.subject, "Fresh news");
  EXPECT_EQ(body.sender, "Dee New");
}

// crashmail remembers the highest number it has seen in 1.msg and deletes
// sent netmail that carries KillSent, as the gateway's netmail does: a
// later export must still land above that mark, or it is never sent.
TEST_F(ExportInterop, LaterNetmailIsSentAfterCrashmailKilledTheFirst) {
  InteropSite site(/*kill_sent=*/true);
  WriteNodeList(site);
  WriteQueue(site, {Email("ANN OF 100/1", "First", "one\r\n")});
  site.Rovane("/F");
  site.node().Scan();
  std::vector<PacketMessage> first = AllMessages(site.node().TakeOutbound());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].subject, "First");

  WriteQueue(site, {Email("BEN OF 100/1", "Second", "two\r\n")});
  site.Rovane("/F");
  site.node().Scan();
  std::vector<PacketMessage> second = AllMessages(site.node().TakeOutbound());
  ASSERT_EQ(second.size(), 1u) << "crashmail did not send the later email";
  EXPECT_EQ(second[0].subject, "Second");
  EXPECT_EQ(second[0].to, "BEN");
}

// With FTS: Y the uplink gets what its duplicate checks and echo rules
// look for: a MSGID on each message, and on echomail a tear line and an
// origin line with the gateway's address as the text's last line, right
// before the SEEN-BY lines the scanner adds. A second scan sends nothing.
TEST_F(ExportInterop, FtsMessagesReachTheUplinkWithTheirMsgid) {
  InteropSite site(false, "FTS: Y\n");
  WriteNodeList(site);
  WriteQueue(site, {Post(kChatSub, "With MSGID", "First post\r\n"),
                    Email("ANN OF 100/1", "Netmail too", "Hello uplink\r\n")});
  site.Rovane("/F");
  site.node().Scan();
  std::vector<PacketMessage> sent = AllMessages(site.node().TakeOutbound());
  ASSERT_EQ(sent.size(), 2u);
  std::set<std::string> ids;
  for (const PacketMessage& m : sent) {
    SCOPED_TRACE(m.subject);
    std::string value;
    ASSERT_TRUE(FindKludge(m, "MSGID:", value));
    EXPECT_EQ(value.substr(0, 8), "1:100/5 ");
    EXPECT_EQ(value.size(), 16u);
    EXPECT_EQ(value.find_first_not_of("0123456789abcdef", 8), std::string::npos) << value;
    ids.insert(value);
    ASSERT_TRUE(FindKludge(m, "PID:", value));
    EXPECT_EQ(value, "rovane 1.05");
  }
  EXPECT_EQ(ids.size(), 2u);

  const PacketMessage* echo = BySubject(sent, "With MSGID");
  ASSERT_NE(echo, nullptr);
  EXPECT_NE(echo->text.find("First post\r\r\n---\r * Origin: TestNet: Test BBS [555-0100] - Node 1 (1:100/5)\r"
                            "SEEN-BY: "),
            std::string::npos)
      << echo->text;
  const PacketMessage* mail = BySubject(sent, "Netmail too");
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->text.find(" * Origin:"), std::string::npos);
  EXPECT_EQ(mail->text.find("\r---"), std::string::npos);

  site.node().Scan();
  EXPECT_TRUE(AllMessages(site.node().TakeOutbound()).empty()) << "sent twice";
}

}  // namespace
}  // namespace rovane::test
