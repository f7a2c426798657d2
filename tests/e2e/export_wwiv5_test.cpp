// A queue as a WWIV 5 board writes it for the gateway's node: email with
// control lines and a trailing Ctrl-Z, type 26 posts, a reply with RE: and
// BY: lines, a record with a node list ahead of its body. Each stored
// message is checked byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "e2e/export_fixture.h"
#include "platform/file_ops.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

// The gateway is node 7 in front of the board, node 1, as measured.
const std::string kWwiv5Config =
    "NODE: 7\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\nNETWORK: WWIVnet\nWWIV: 5\n"
    "MAIL: fido/netmail\n"
    "SUB: 12 1 fido/echo FIDO.CHAT Y\n";
constexpr std::uint32_t kBoardDate = 0x6b29f9bd;  // Tue Dec 22 04:17:01 2026 UTC
const std::string kDateLine = "Tue Dec 22 04:17:01 2026\r\n";
const std::string kRouting = "\x04" "0R 53 - 12/22/26 04:17:01 WWIVnet ->1\r\n";
const std::string kPidLine = "\x04" "0PID: WWIV 5.9.0.development\r\n";

std::string Record(std::uint16_t type, std::uint16_t user, const std::string& body,
                   const std::vector<std::uint16_t>& nodes = {}, std::uint16_t from = 1) {
  NetHeader h;
  h.to_system = nodes.empty() ? 7 : 0;
  h.from_system = from;
  h.from_user = user;
  h.msg_type = type;
  h.list_len = static_cast<std::uint16_t>(nodes.size());
  h.date = kBoardDate;
  h.length = static_cast<std::uint32_t>(body.size());
  std::string list;
  for (std::uint16_t n : nodes) list += std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
  return BuildNetMessage(h, list + body);
}

std::string Email(const std::string& to, const std::string& subject, const std::string& text) {
  return Record(kMsgEmailByName, 1,
                to + '\0' + subject + '\0' + "Sysop #1 @1\r\n" + kDateLine + kRouting + kPidLine +
                    text + "\x1a");
}

std::string NewPost(const std::string& sub, const std::string& subject, const std::string& sender,
                    const std::string& text, std::uint16_t user = 1,
                    const std::vector<std::uint16_t>& nodes = {}) {
  return Record(kMsgNewPost, user,
                sub + '\0' + subject + '\0' + sender + "\r\n" + kDateLine + kRouting + kPidLine + text,
                nodes);
}

// A stored message as the export pass writes it from node 1.
std::string Expected(const std::string& to, const std::string& subject, std::uint16_t user,
                     std::uint16_t dest_net, std::uint16_t dest_node, const std::string& text) {
  StoredMessage m;
  m.header = MakeFidoHeader("N1 U" + std::to_string(user), to, subject, "22 Dec 26  04:17:01");
  m.header.origNet = 100;
  m.header.origNode = 5;
  m.header.destNet = dest_net;
  m.header.destNode = dest_node;
  m.header.destZone = m.header.origZone = 1;  // zone 1, no points
  m.header.Attribute = dest_net ? 0x0181 : 0x0100;
  m.text = "\x01" "DUZODUZE: 1 WWIVnet N1 U" + std::to_string(user) + "\r\n" + text + "\r\n" +
           "WWIVnet: Test BBS [555-0100] - Node 1\r\n\r\n" + '\0';
  return BuildStoredMessage(m);
}

class Wwiv5Export : public ExportRun {
 protected:
  void SetUp() override {
    ExportRun::SetUp();
    Config(kWwiv5Config);
    WriteFile(At("data/BBSDATA.NET"), BuildNodeList({{1, "555-0100", "Test BBS"}}));
  }
  RunResult RunQueue(const std::string& queue) {
    WriteFile(At("data/s7.net"), queue);
    return RunRovane({"data", "/F"}, tmp_->path(), kExportNow);
  }
};

TEST_F(Wwiv5Export, AQueueAsTheBoardWritesIt) {
  const RunResult r = RunQueue(
      Email("bob fido of 1:100/1", "Netmail from WWIV 5", "Hi Bob,\r\n\r\nGreetings.\r\nSysop\r\n") +
      NewPost("12", "Hello from WWIV 5", "Sysop #1", "Hello FidoNet.\r\n") +
      NewPost("12", "Re: Gateway test", "Joe User #2",
              "RE: Re: Gateway test\r\nBY: Ann Echo\r\nThanks Ann, see you.\r\n", 2) +
      NewPost("12", "Multi", "Sysop #1", "To three nodes.\r\n", 1, {7, 8, 9}) +
      Email("ann echo of 1:100/1", "After the list", "Still in step.\r\n"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFile(At("fido/netmail/2.msg")),
            Expected("BOB FIDO", "Netmail from WWIV 5", 1, 100, 1,
                     "Name: Sysop \r\n\r\nHi Bob,\r\rGreetings.\rSysop\r"));
  EXPECT_EQ(ReadFile(At("fido/netmail/3.msg")),
            Expected("ANN ECHO", "After the list", 1, 100, 1, "Name: Sysop \r\n\r\nStill in step.\r"));
  EXPECT_EQ(ReadFile(At("fido/echo/2.msg")),
            Expected("All", "Hello from WWIV 5", 1, 0, 0, "Name: Sysop \r\n\r\nHello FidoNet.\r"));
  EXPECT_EQ(ReadFile(At("fido/echo/3.msg")),
            Expected("Ann Echo", "Re: Gateway test", 2, 0, 0,
                     "Name: Joe User \r\n\r\nThanks Ann, see you.\r"));
  EXPECT_EQ(ReadFile(At("fido/echo/4.msg")),
            Expected("All", "Multi", 1, 0, 0, "Name: Sysop \r\n\r\nTo three nodes.\r"));
  EXPECT_EQ(Listing(r.output).substr(0, 5), "Mail:");
  EXPECT_NE(Listing(r.output).find("Sub 12:\n"), std::string::npos);
  EXPECT_FALSE(Exists(At("data/s7.net")));
}

// A post the gateway imported comes back from the board, which forwards it
// through the gateway's node to the sub's other subscribers (nodes 8 and
// 9): it and every other record of node 7 stay out of FidoNet.
TEST_F(Wwiv5Export, TheGatewaysOwnMailNeverGoesBackOut) {
  const std::string echo = Record(
      kMsgNewPost, 0,
      "12\0Echo loop probe\0Gus Fido\r\n16 Jan 24  09:00:00\r\n"s + kRouting +
          "To: All\r\nFrom FidoNet.\r\n--- CrashMail II\r\n * Origin: The Uplink (1:100/1)\r\n",
      {8, 9}, 7);
  const std::string own_mail =
      Record(kMsgEmailByName, 0, "ann echo of 1:100/1\0Back\0Gus Fido\r\n" + kDateLine + "x\r\n",
             {}, 7);
  const RunResult r =
      RunQueue(echo + NewPost("12", "Hello from WWIV 5", "Sysop #1", "Hello FidoNet.\r\n") + own_mail);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFile(At("fido/echo/2.msg")),
            Expected("All", "Hello from WWIV 5", 1, 0, 0, "Name: Sysop \r\n\r\nHello FidoNet.\r"));
  EXPECT_FALSE(Exists(At("fido/echo/3.msg")));
  EXPECT_FALSE(Exists(At("fido/netmail/2.msg")));
  EXPECT_EQ(Listing(r.output).find("Mail:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nDeleted with the queue, not exported: 2 messages of this gateway's "
                          "own node, never sent back out\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("a type no entry takes"), std::string::npos) << r.output;
  EXPECT_FALSE(Exists(At("data/s7.net")));
}

// Email by name that names no FidoNet address is not sent to net 0: its
// sender gets a WWIV email that says why and how to write one.
TEST_F(Wwiv5Export, EmailWithoutAFidoNetAddressGoesBackToItsSender) {
  NetHeader fido;  // the FIDONET form, with a "To:" line that gives no address
  fido.to_system = 7;
  fido.from_system = 1;
  fido.from_user = 3;
  fido.msg_type = kMsgEmailByName;
  fido.date = kBoardDate;
  const std::string unaddressed_fidonet = BuildNetMessageWithLength(
      fido, JoinBody(kMsgEmailByName, {"fidonet", "Via To:", "Ann #3", "Tue", "To: Ann\r\nHi\r\n"}));
  const RunResult r = RunQueue(Email("bob fido", "Lunch on Friday?", "Hi Bob,\r\n") +
                               Email("bob fido of 1:100/1", "Addressed", "Hi Bob,\r\n") +
                               unaddressed_fidonet);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Stored("fido/netmail/2.msg").header.toUserName, "BOB FIDO");
  EXPECT_EQ(Stored("fido/netmail/2.msg").header.subject, "Addressed");
  EXPECT_FALSE(Exists(At("fido/netmail/3.msg")));
  EXPECT_FALSE(Exists(At("data/s7.net")));
  const std::string listing = Listing(r.output);
  EXPECT_NE(listing.find("BOB FIDO of 0/0\n  email \"Lunch on Friday?\" to \"bob fido\": no "
                         "FidoNet address, not exported: returned to its sender N1 U1\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("  email \"Via To:\" to \"fidonet\": no FidoNet address, not exported: "
                         "returned to its sender N1 U3\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("1 Messages, "), std::string::npos) << listing;

  // Both go back in one packet.
  EXPECT_FALSE(Exists(At("data/P2.NET")));
  std::vector<std::pair<NetHeader, BodyParts>> back;
  ASSERT_TRUE(Exists(At("data/P1.NET")));
  for (const NetRecord& rec : ReadPacketFile(At("data/P1.NET"))) {
    back.emplace_back(rec.header, SplitBody(rec.header.msg_type, rec.body));
  }
  ASSERT_EQ(back.size(), 2u);
  for (const auto& [h, parts] : back) {
    EXPECT_EQ(h.msg_type, kMsgEmailByNumber);
    EXPECT_EQ(h.to_system, 1);
    EXPECT_EQ(h.from_system, 7);
    EXPECT_EQ(h.from_user, 0);
    EXPECT_NE(parts.text.find("has no FidoNet\r\naddress"), std::string::npos) << parts.text;
    EXPECT_NE(parts.text.find(" OF zone:net/node\r\n"), std::string::npos) << parts.text;
  }
  const bool first = back[0].second.subject == "Not sent: Lunch on Friday?";
  const auto& [lunch_h, lunch] = first ? back[0] : back[1];
  EXPECT_EQ(lunch_h.to_user, 1);
  EXPECT_EQ(lunch.subject, "Not sent: Lunch on Friday?");
  EXPECT_NE(lunch.text.find("  bob fido OF zone:net/node\r\n"), std::string::npos) << lunch.text;
  EXPECT_NE(lunch.text.find("  Title: Lunch on Friday?\r\n"), std::string::npos) << lunch.text;
}

// The returned emails the run published, by title.
std::map<std::string, std::string> ReturnedTexts(const std::string& data) {
  std::map<std::string, std::string> back;
  for (int n = 1; n <= 10; ++n) {
    const std::string name = data + "/P" + std::to_string(n) + ".NET";
    if (!Exists(name)) continue;
    for (const NetRecord& rec : ReadPacketFile(name)) {
      const BodyParts parts = SplitBody(rec.header.msg_type, rec.body);
      back[parts.subject] = parts.text;
    }
  }
  return back;
}

// --check and the run read an addressee's address by one rule, with the
// gateway's own zone and net: a text without node digits, or a zone with
// no net, names no node and goes back; a bare node number is a node of the
// own net; the gateway's own address goes back too, since its mail would
// come straight back in, but not a point of the gateway's node. Under
// --quiet each warning names the email.
TEST_F(Wwiv5Export, CheckAndRunSendBackTheSameEmails) {
  WriteFile(At("data/s7.net"),
            Email("x of 1:100", "Net only", "a\r\n") + Email("u of abc", "No digits", "b\r\n") +
                Email("v of ", "Empty", "c\r\n") + Email("w of 100/", "Net slash", "d\r\n") +
                Email("z of 1", "Bare node", "e\r\n") +
                Email("joe user of 1:100/5", "To the gate", "f\r\n") +
                Email("ann of 2:5/6", "Other zone", "g\r\n") +
                Email("pat of 1:100/5.4", "To a point", "h\r\n"));
  const RunResult check = RunRovane({"--check", "data"}, tmp_->path(), kExportNow);
  EXPECT_NE(check.output.find("note: 5 emails by name without a FidoNet address, or to this "
                              "gateway's own, would go back to the sender"),
            std::string::npos)
      << check.output;

  const RunResult r = RunRovane({"--quiet", "data", "/F"}, tmp_->path(), kExportNow);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Stored("fido/netmail/2.msg").header.toUserName, "Z");
  EXPECT_EQ(Stored("fido/netmail/2.msg").header.destNet, 100);
  EXPECT_EQ(Stored("fido/netmail/2.msg").header.destNode, 1);
  EXPECT_EQ(Stored("fido/netmail/3.msg").header.toUserName, "ANN");
  const StoredMessage point = Stored("fido/netmail/4.msg");
  EXPECT_EQ(point.header.toUserName, "PAT");
  EXPECT_EQ(point.header.destNet, 100);
  EXPECT_EQ(point.header.destNode, 5);
  EXPECT_EQ(point.header.destPoint, 4);
  EXPECT_EQ(point.text.substr(0, 9),
            "\x01"
            "TOPT 4\r\n");
  EXPECT_FALSE(Exists(At("fido/netmail/5.msg")));
  for (const char* line : {
           "  email \"Net only\" to \"x of 1:100\": no FidoNet address, not exported: returned "
           "to its sender N1 U1\n",
           "  email \"No digits\" to \"u of abc\": no FidoNet address",
           "  email \"Empty\" to \"v of \": no FidoNet address",
           "  email \"Net slash\" to \"w of 100/\": no FidoNet address",
           "  email \"To the gate\" to \"joe user of 1:100/5\": addressed to this gateway's own "
           "FidoNet address 1:100/5, not exported: returned to its sender N1 U1\n",
       }) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
  const auto back = ReturnedTexts(At("data"));
  EXPECT_EQ(back.size(), 5u);
  ASSERT_EQ(back.count("Not sent: To the gate"), 1u);
  EXPECT_NE(back.at("Not sent: To the gate").find("1:100/5 is the FidoNet\r\naddress of this "
                                                  "gateway itself"),
            std::string::npos)
      << back.at("Not sent: To the gate");
  EXPECT_NE(back.at("Not sent: To the gate").find("WWIV email (user number @node)"),
            std::string::npos);
}

// More emails go back than there are packet names: they share one packet,
// and every queued email is consumed; synced or not (a batch of one
// stored message each).
TEST_F(Wwiv5Export, ManyReturnedEmailsGoBackInOnePacket) {
  std::string queue;
  for (int n = 0; n < 25; ++n) {
    queue += Email("bob fido", "Lunch " + std::to_string(n), "Hi\r\n");
    if (n % 10 == 0) queue += Email("bob fido of 1:100/1", "Addressed " + std::to_string(n), "Hi\r\n");
  }
  for (const char* sync : {"", "SYNC: N\n"}) {
    SCOPED_TRACE(sync);
    Config(sync + kWwiv5Config);
    (void)RemoveFile(At("data/P1.NET"));
    const RunResult r = RunQueue(queue);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(Exists(At("data/s7.net")));
    EXPECT_FALSE(Exists(At("data/P2.NET")));
    const std::vector<NetRecord> back = ReadPacketFile(At("data/P1.NET"));
    std::set<std::string> titles;
    for (const NetRecord& rec : back) titles.insert(SplitBody(rec.header.msg_type, rec.body).subject);
    EXPECT_EQ(back.size(), 25u);
    EXPECT_EQ(titles.size(), 25u);
    EXPECT_EQ(titles.count("Not sent: Lunch 24"), 1u);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = r.output.find(": returned to its sender N1 U1\n", at)) !=
                             std::string::npos;
         ++at) {
      ++lines;
    }
    EXPECT_EQ(lines, 25u) << r.output;
    EXPECT_NE(Listing(r.output).find("3 Messages, "), std::string::npos) << r.output;
  }
}

// More emails go back than one answer packet holds, with too few stored
// messages to end a batch: each full packet ends its batch, so every
// answer is published once and no hidden packet is left behind.
TEST_F(Wwiv5Export, MoreAnswersThanOnePacketHoldsEachGoBackOnce) {
  constexpr int kEmails = 2100;
  std::string queue;
  for (int n = 0; n < kEmails; ++n) queue += Email("bob fido", "Lunch " + std::to_string(n), "Hi\r\n");
  Config(kWwiv5Config);
  const RunResult r = RunQueue(queue);
  ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
  EXPECT_FALSE(Exists(At("data/s7.net")));
  std::map<std::string, int> titles;
  for (int n = 1; n <= 10; ++n) {
    const std::string name = At("data/P" + std::to_string(n) + ".NET");
    if (!Exists(name)) continue;
    for (const NetRecord& rec : ReadPacketFile(name)) {
      ++titles[SplitBody(rec.header.msg_type, rec.body).subject];
    }
  }
  EXPECT_EQ(titles.size(), static_cast<std::size_t>(kEmails));
  for (const auto& [title, count] : titles) EXPECT_EQ(count, 1) << title;
  for (const std::string& name : NamesIn(At("data"))) {
    EXPECT_NE(name.rfind(".rovane-", 0), 0u) << name;
  }
}

// The returned email's example address is in the gateway's own zone and net.
TEST_F(Wwiv5Export, TheReturnedEmailsExampleIsInTheGatewaysOwnNet) {
  Config("NODE: 7\nLOCAL: 1\nFZONE: 2\nFNET: 250\nFNODE: 5\nNETWORK: WWIVnet\nWWIV: 5\n"
         "MAIL: fido/netmail\n");
  const RunResult r = RunQueue(Email("bob fido", "Lunch", "Hi\r\n"));
  ASSERT_EQ(r.status, 0) << r.output;
  const auto back = ReturnedTexts(At("data"));
  ASSERT_EQ(back.count("Not sent: Lunch"), 1u);
  EXPECT_NE(back.at("Not sent: Lunch").find(", as 2:250/1.\r\n"), std::string::npos)
      << back.at("Not sent: Lunch");
}

// With no packet name free, nothing can go back: the email waits in the
// queue, which is kept; what was exported is marked and not sent again.
TEST_F(Wwiv5Export, EmailThatCannotGoBackWaitsInTheQueue) {
  for (int n = 1; n <= 10; ++n) WriteFile(At("data/P" + std::to_string(n) + ".NET"), "");
  const RunResult r = RunQueue(Email("bob fido of 1:100/1", "Addressed", "Hi\r\n") +
                               Email("bob fido", "Lunch", "Hi\r\n"));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(Exists(At("fido/netmail/2.msg")));
  EXPECT_FALSE(Exists(At("fido/netmail/3.msg")));
  EXPECT_NE(r.output.find("it could not go back to N1 U1 and waits in the queue"),
            std::string::npos)
      << r.output;
  const std::vector<NetRecord> left = ReadPacketFile(At("data/s7.net"));
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].header.msg_type, kMsgConsumed);
  EXPECT_EQ(left[1].header.msg_type, kMsgEmailByName);
}

// Once its sub type text is read past, a type 26 post is the type 3 post
// of that sub type, to the byte.
TEST_F(Wwiv5Export, ANewPostIsThePostOfItsSubType) {
  struct Case {
    const char* what;
    std::string sub_line;
    std::string text;       // before the body's first NUL
    std::uint16_t subtype;  // of the type 3 post beside it; 0: none
  };
  const Case cases[] = {
      {"number", "SUB: 12 1 fido/echo FIDO.CHAT Y\n", "12", 12},
      {"text in any case", "SUB: GenChat 1 fido/echo GENCHAT Y\n", "gENCHAT", 0},
  };
  const std::string body = "Hi\0JOE #5\r\nMon\r\nHello\r\n"s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Config(kWwiv5Config.substr(0, kWwiv5Config.find("SUB:")) + c.sub_line +
           "SUB: Tech 1 fido/tech FIDO.TECH N\n");
    NetHeader h;
    h.to_system = 7;
    h.from_system = 5;
    h.from_user = 1;
    h.date = kQueuedAt;
    h.msg_type = kMsgNewPost;
    std::string queue = BuildNetMessageWithLength(h, c.text + '\0' + body) +
                        BuildNetMessageWithLength(h, "13"s + '\0' + body) +  // no such sub
                        BuildNetMessageWithLength(h, "tECH"s + '\0' + body);  // not flagged Y
    if (c.subtype) {
      h.msg_type = kMsgPost;
      h.msg_subtype = c.subtype;
      queue += BuildNetMessageWithLength(h, body);
    }
    WriteFile(At("data/s7.NET"), queue);
    const RunResult r = RunRovane({"data", "/F"}, tmp_->path(), kExportNow);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string listed = "01 Jan 00  01:00:00    20 N5 U1         All\n";
    EXPECT_NE(r.output.find(kHeading + listed), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Deleted with the queue, not exported: 1 post of subs without a SUB: line\n"
                            "Deleted with the queue, not exported: 1 post of subs not flagged Y\n"),
              std::string::npos) << r.output;
    const std::string stored = ReadFile(At("fido/echo/2.msg"));
    EXPECT_EQ(ParseStoredMessage(stored).text, "\x01" "DUZODUZE: 1 WWIVnet N5 U1\r\n"
                                               "Name: JOE \r\n\r\nHello\r\r\n"
                                               "WWIVnet: The Board [555-1234] - Node 5\r\n\r\n" +
                                                   "\0"s);
    if (c.subtype) {
      EXPECT_EQ(ReadFile(At("fido/echo/3.msg")), stored);
    }
    EXPECT_FALSE(Exists(At("fido/echo/" + std::to_string(c.subtype ? 4 : 3) + ".msg")));
    EXPECT_FALSE(Exists(At("data/s7.NET")));
  }
}

}  // namespace
}  // namespace rovane::test
