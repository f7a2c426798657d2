// Fidoize: one queued post or email into a stored message header and text.
#include "export/fidoize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "export/compose.h"

namespace rovane {
namespace {

constexpr std::uint32_t kY2K = 946684800;  // 01 Jan 00  00:00:00 UTC

// The layout of a queued post: subject up to a NUL, the sender's line, a date line, then the text.
// The date line is only skipped over: the stored date comes from header.date, which is why "Mon
// Jan 01" never shows up in an expected value.
std::string Post(const std::string& subject, const std::string& sender, const std::string& text) {
  return subject + '\0' + sender + "\r\nMon Jan 01\r\n" + text;
}
// An email has the addressee and one more NUL in front of the same layout.
std::string Mail(const std::string& to, const std::string& subject, const std::string& text) {
  return to + '\0' + Post(subject, "JOE #5", text);
}

class FidoizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    rs_.listing.out = &out_;
    cfg_.MyNode = 7;
    cfg_.FidoZone = 1;
    cfg_.FidoNet = 100;
    cfg_.FidoNode = 5;
    header_.from_system = 5;
    header_.from_user = 1;
    header_.date = kY2K;
  }

  // Converts `body` for the netmail entry (sub 0) or sub 12; `length`
  // defaults to the body's size. -1 where nothing is converted.
  std::int32_t Run(bool netmail, const std::string& body, std::int64_t length = -1) {
    header_.length = static_cast<std::uint32_t>(length < 0 ? body.size() : length);
    out_.str("");
    std::optional<ExportedMessage> m = FidoizeListed(rs_, cfg_, netmail, header_, body);
    if (!m) return -1;
    m_ = std::move(*m);
    return static_cast<std::int32_t>(m_.text.size());
  }

  RunState rs_;
  Config cfg_;
  NetHeader header_;
  std::ostringstream out_;
  ExportedMessage m_;
};

TEST_F(FidoizeTest, AddresseeSubjectAndText) {
  struct Case {
    const char* what;
    bool netmail;
    std::string body;
    std::string to, subject, text;  // text: MBuf after the name line
    std::uint16_t dest_net, dest_node;
  };
  const std::string s58(58, 's'), s60(60, 's'), s75(75, 'x');
  const Case cases[] = {
      {"plain post", false, Post("Hi", "JOE #5", "Hello\r\n"), "All", "Hi", "Hello\r", 0, 0},
      {"netmail, address", true, Mail("joe of 1:2/3", "Hi", "x\r\n"), "JOE", "Hi", "x\r", 2, 3},
      {"netmail, no address", true, Mail("BOB", "Hi", "x\r\n"), "BOB", "Hi", "x\r", 0, 0},
      {"last O not in OF", true, Mail("JOE OF 1:2/3 ZOO", "Hi", ""), "JOE OF 1:2/3 ZOO", "Hi", "",
       0, 0},
      {"only O at 0", true, Mail("OTIS", "Hi", ""), "OTIS", "Hi", "", 0, 0},
      {"addressee cut to 35", true, Mail(std::string(40, 'A'), "Hi", ""), std::string(35, 'A'),
       "Hi", "", 0, 0},
      {"reply line into subject", false, Post("Hi", "JOE #5", "RE: lunch\r\n\r\nSee you\r\n"),
       "All", "Hi (RE: lunch)", "See you\r", 0, 0},
      {"reply line fits 70 exactly", false, Post(s58, "JOE #5", "RE: lunch\r\n\r\nok\r\n"), "All",
       s58 + " (RE: lunch)", "ok\r", 0, 0},
      {"reply line too long, still removed", false, Post(s60, "JOE #5", "RE: lunch\r\n\r\nok\r\n"),
       "All", s60, "ok\r", 0, 0},
      {"reply line without empty line", false, Post("Hi", "JOE #5", "RE: x\r\nok\r\n"), "All",
       "Hi (RE: x)", "ok\r", 0, 0},
      {"subject cut to 70", false, Post(s75, "JOE #5", "a\r\n"), "All", s75.substr(0, 70), "a\r",
       0, 0},
      {"To: line of a post", false, Post("Hi", "JOE #5", "To: Sam\r\nHello\r\n"), "Sam", "Hi",
       "Hello\r", 0, 0},
      {"To: line of 5", false, Post("Hi", "JOE #5", "To: B\r\nx\r\n"), "B", "Hi", "x\r", 0, 0},
      {"To: line of 4", false, Post("Hi", "JOE #5", "To: \r\nx\r\n"), "All", "Hi", "x\r", 0, 0},
      {"To: line of 31", false, Post("Hi", "JOE #5", "To: " + std::string(27, 'n') + "\r\nx\r\n"),
       std::string(27, 'n'), "Hi", "x\r", 0, 0},
      {"To: line of 32", false, Post("Hi", "JOE #5", "To: " + std::string(28, 'n') + "\r\nx\r\n"),
       "All", "Hi", "x\r", 0, 0},
      {"reply line, then To: line", false, Post("Hi", "JOE #5", "RE: y\r\n\r\nTo: Sam\r\nx\r\n"),
       "Sam", "Hi (RE: y)", "x\r", 0, 0},
      {"FIDONET with To: line", true, Mail("FIDONET", "Hi", "To: Ann OF 2:5/6\r\nx\r\n"), "Ann",
       "Hi", "x\r", 5, 6},
      {"To: line of other netmail stays", true, Mail("BOB", "Hi", "To: Ann\r\nx\r\n"), "BOB", "Hi",
       "To: Ann\rx\r", 0, 0},
      {"WWIV 5 reply, title in the subject", false,
       Post("Re: Gateway test", "JOE #5", "RE: RE: gateway TEST\r\nBY: Ann Echo\r\nThanks\r\n"),
       "Ann Echo", "Re: Gateway test", "Thanks\r", 0, 0},
      {"WWIV 5 reply, only its two lines go", false,
       Post("Hi", "JOE #5", "RE: lunch\r\nBY: Bo\r\n\r\nok\r\n"), "Bo", "Hi (RE: lunch)", "\rok\r",
       0, 0},
      {"BY: name too long", false,
       Post("Hi", "JOE #5", "RE: x\r\nBY: " + std::string(28, 'n') + "\r\nok\r\n"), "All",
       "Hi (RE: x)", "ok\r", 0, 0},
      {"WWIV 5 reply to a netmail keeps its addressee", true,
       Mail("BOB", "Hi", "RE: x\r\nBY: Ann\r\nok\r\n"), "BOB", "Hi (RE: x)", "ok\r", 0, 0},
      {"lone BY: line of a quoted title", false,
       Post("\"Quoted\" title", "JOE #5", "BY: Ben Fido\r\nOnly a BY line.\r\n"), "Ben Fido",
       "\"Quoted\" title", "Only a BY line.\r", 0, 0},
      {"lone BY: after control lines, netmail keeps its addressee", true,
       Mail("BOB", "Hi", "\x04" "0R 53 - x\r\nBY: Ann\r\nok\r\n"), "BOB", "Hi", "ok\r", 0, 0},
      {"BY: and RE: further down stay", false,
       Post("Hi", "JOE #5", "ok\r\nBY: Ann\r\nRE: x\r\n"), "All", "Hi", "ok\rBY: Ann\rRE: x\r",
       0, 0},
      {"control lines before the reply lines", false,
       Post("Re: T", "JOE #5", "\x04" "0R 53 - x\r\n\x04" "0PID: W\r\nRE: T\r\nBY: Ann\r\nok\r\n"),
       "Ann", "Re: T", "ok\r", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t n = Run(c.netmail, c.body);
    EXPECT_EQ(m_.header.toUserName, c.to);
    EXPECT_EQ(m_.header.subject, c.subject);
    EXPECT_EQ(m_.text, "Name: JOE \r\n\r\n" + c.text);
    EXPECT_EQ(n, static_cast<std::int32_t>(m_.text.size()));
    EXPECT_EQ(m_.header.destNet, c.dest_net);
    EXPECT_EQ(m_.header.destNode, c.dest_node);
  }
}

TEST_F(FidoizeTest, HeaderFieldsAndListingLine) {
  m_.header.destZone = m_.header.origZone = m_.header.destPoint = m_.header.origPoint = 9;
  m_.header.timesRead = m_.header.cost = m_.header.replyTo = m_.header.nextReply = 77;
  EXPECT_EQ(Run(false, Post("Hi", "JOE #5", "Hello\r\n")), 20);
  EXPECT_EQ(m_.header.fromUserName, "N5 U1");
  EXPECT_EQ(m_.header.DateTime, "01 Jan 00  00:00:00");
  EXPECT_EQ(m_.header.origNode, 5);
  EXPECT_EQ(m_.header.origNet, 100);
  EXPECT_EQ(m_.header.Attribute, 0);
  EXPECT_EQ(m_.header.timesRead + m_.header.cost + m_.header.replyTo + m_.header.nextReply, 0);
  EXPECT_EQ(m_.header.destZone, 1);  // echomail: the gateway's own zone, no points
  EXPECT_EQ(m_.header.origZone, 1);
  EXPECT_EQ(m_.header.destPoint + m_.header.origPoint, 0);
  EXPECT_EQ(m_.tname, "JOE ");
  EXPECT_EQ(out_.str(), "01 Jan 00  00:00:00    20 N5 U1         All\n");

  header_.from_system = 0xFFFF;  // nodes print signed
  Run(true, Mail("joe of 1:2/3", "Hi", "x\r\n"));
  EXPECT_EQ(m_.header.Attribute, 0x0081);
  EXPECT_EQ(m_.to.zone, 1);
  EXPECT_EQ(out_.str(), "01 Jan 00  00:00:00    16 N-1 U1        JOE of 2/3\n");

  // Netmail: to the addressee's zone and point, from the gateway's own.
  Run(true, Mail("joe of 2:5/6.7", "Hi", "x\r\n"));
  EXPECT_EQ(m_.header.destZone, 2);
  EXPECT_EQ(m_.header.destPoint, 7);
  EXPECT_EQ(m_.header.origZone, 1);
  EXPECT_EQ(m_.header.origPoint, 0);
}

TEST_F(FidoizeTest, NetmailAddressSetsZoneAndPoint) {
  Run(true, Mail("JOE OF 2:5/6.4", "Hi", ""));
  EXPECT_EQ(m_.to.zone, 2);
  EXPECT_EQ(m_.to.net, 5);
  EXPECT_EQ(m_.to.node, 6);
  EXPECT_EQ(m_.to.point, 4);
  EXPECT_EQ(m_.header.toUserName, "JOE");
}

TEST_F(FidoizeTest, SenderLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"JOHN DOE #12", "JOHN DOE "},
      {"A#B #3", "A#B "},
      {"NOHASH", "NOHASH"},
      {std::string(90, 'z') + " #1", std::string(79, 'z')},
  };
  for (const auto& [line, name] : cases) {
    Run(false, Post("Hi", line, ""));
    EXPECT_EQ(m_.tname, name) << line;
  }
}

TEST_F(FidoizeTest, AliasReplacesFromNameAndDropsNameLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"Joe Smith", "Joe Smith"},
      {std::string(36, 'q'), std::string(35, 'q')},
      {"", ""},
  };
  for (const auto& [alias, from] : cases) {
    cfg_.Alias = {{"N9 U9", "other"}, {"N5 U1", alias}};
    EXPECT_EQ(Run(false, Post("Hi", "JOE #5", "Hello\r\n")), 6) << alias;
    EXPECT_EQ(m_.header.fromUserName, from);
    EXPECT_EQ(m_.text, "Hello\r");
  }
}

// REALNAMES: Y: a post or an email goes out under the name of its sender
// line, without the "Name:" line; an alias still wins, and a sender line
// without a name leaves the N<node> U<user> form.
TEST_F(FidoizeTest, RealNamesTakeTheSenderLinesNameAndDropTheNameLine) {
  struct Case {
    bool netmail;
    std::string sender;
    std::vector<AliasEntry> aliases;
    std::string from, text;
  };
  const Case cases[] = {
      {false, "Joe User #2", {}, "Joe User", "Hello\r"},
      {true, "Joe User #2", {}, "Joe User", "Hello\r"},
      {false, "Joe User #2", {{"N5 U1", "Joe Alias"}}, "Joe Alias", "Hello\r"},
      {false, std::string(40, 'q') + " #2", {}, std::string(35, 'q'), "Hello\r"},
      {false, " #2", {}, "N5 U1", "Name:  \r\n\r\nHello\r"},
  };
  for (const Case& c : cases) {
    cfg_.REALNAMES_FLAG = 1;
    cfg_.Alias = c.aliases;
    const std::string body = "Hello\r\n";
    Run(c.netmail, c.netmail ? "BOB OF 1:2/3" + std::string(1, '\0') + Post("Hi", c.sender, body)
                             : Post("Hi", c.sender, body));
    EXPECT_EQ(m_.header.fromUserName, c.from) << c.sender;
    EXPECT_EQ(m_.text, c.text) << c.sender;
  }
  // By default, as always: the node and user, the name in the text.
  cfg_.REALNAMES_FLAG = 0;
  cfg_.Alias.clear();
  Run(false, Post("Hi", "Joe User #2", "Hello\r\n"));
  EXPECT_EQ(m_.header.fromUserName, "N5 U1");
  EXPECT_EQ(m_.text, "Name: Joe User \r\n\r\nHello\r");
}

TEST_F(FidoizeTest, UucpAddresseeHasNoNameLine) {
  Run(true, Mail("uucp OF 1:2/3", "Hi", "x\r\n"));
  EXPECT_EQ(m_.header.toUserName, "UUCP");
  EXPECT_EQ(m_.text, "x\r");
}

// One rule for the Name: line here and the origin line in the stored
// message: an addressee from "UUCP" on, as the upper-cased name reads.
TEST(UucpAddressee, IsTheNameFromUucpOn) {
  for (const char* to : {"UUCP", "UUCP OF 1:2/3", "UUCPGATE"})
    EXPECT_TRUE(IsUucpAddressee(to)) << to;
  for (const char* to : {"", "UUC", "JOE UUCP", " UUCP", "ALL"}) {
    EXPECT_FALSE(IsUucpAddressee(to)) << to;
  }
}

TEST_F(FidoizeTest, TextBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string("\x03" "4ab", 4), "ab"},
      {std::string("\x01\r\nnext", 7), "\nnext"},
      {"a\xC8\x80\xFF" "b", "a   b"},
      {std::string("a\tb\n\x00\x02\x1F\x7F", 8), "ab\x7F"},
      {"\x03", ""},        // its companion lies beyond the length
      {"x\x01y", "x\n"},  // so do the two of byte 1
      {"a\r\n\x04" "0R 53\r\n\x04" "0PID: W\r\nb", "a\rb"},  // control lines go whole
      {"a\r\x04" "0R\nb\n\x04" "0R\rc", "a\rbc"},           // with whatever ends them
      {"\x04" "0R to the end", ""},
      {"a\x04" "0b\r\n\x04" "1c", "a0b\r1c"},  // not at a line start, or not '0'
      {"\x04", ""},
  };
  for (const auto& [text, converted] : cases) {
    Run(false, Post("Hi", "JOE #5", text));
    EXPECT_EQ(m_.text, "Name: JOE \r\n\r\n" + converted);
  }
}

// With the board's set named, 8-bit bytes are characters: kept, or
// converted to the set the FidoNet side reads; the fields' widths count
// the converted bytes and never split a character.
TEST_F(FidoizeTest, BoardCharset) {
  const std::string text = "Gr\x81\xE1" "e aus M\x81nchen\r\n\xC9\xCD\xBB\r\n";
  struct Case {
    const char* board;
    const char* fido;
    std::string subject, text;
  };
  const Case cases[] = {
      {"", "", "Gr  e", "Gr  e aus M nchen\r   \r"},  // no set: blanks, as ever
      {"", "UTF-8", "Gr  e", "Gr  e aus M nchen\r   \r"},
      {"CP437", "", "Gr\x81\xE1" "e", "Gr\x81\xE1" "e aus M\x81nchen\r\xC9\xCD\xBB\r"},
      {"CP437", "CP437", "Gr\x81\xE1" "e", "Gr\x81\xE1" "e aus M\x81nchen\r\xC9\xCD\xBB\r"},
      {"CP437", "UTF-8", "Gr\xC3\xBC\xC3\x9F" "e",
       "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen\r\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r"},
      {"CP437", "LATIN-1", "Gr\xFC\xDF" "e", "Gr\xFC\xDF" "e aus M\xFCnchen\r?" "?" "?\r"},  // no box in LATIN-1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + " / " + c.fido);
    cfg_.Charset = c.board;
    cfg_.FidoCharset = c.fido;
    const std::int32_t n = Run(false, Post(c.board[0] ? "Gr\x81\xE1" "e" : "Gr  e", "J\x94RG #5", text));
    EXPECT_EQ(m_.header.subject, c.subject);
    EXPECT_EQ(m_.text.substr(m_.text.find("\r\n\r\n") + 4), c.text);
    EXPECT_EQ(n, static_cast<std::int32_t>(m_.text.size()));  // counted after conversion
  }
}

TEST_F(FidoizeTest, ConvertedFieldsKeepTheirWidths) {
  cfg_.Charset = "CP437";
  cfg_.FidoCharset = "UTF-8";
  // 40 umlauts are 80 bytes in UTF-8: the subject keeps 35 whole ones.
  Run(false, Post(std::string(40, '\x81'), "JOE #5", "x\r\n"));
  std::string want;
  for (int i = 0; i < 35; ++i) want += "\xC3\xBC";
  EXPECT_EQ(m_.header.subject, want);
  // An addressee of 20 box corners, 60 bytes in UTF-8: 11 fit 35 bytes.
  Run(true, Mail(std::string(20, '\xC9'), "Hi", "x\r\n"));
  std::string corners;
  for (int i = 0; i < 11; ++i) corners += "\xE2\x95\x94";
  EXPECT_EQ(m_.header.toUserName, corners);
  // A UTF-8 board, not converted: the name's cut to 35 bytes keeps 17
  // whole umlauts, not half of the 18th.
  cfg_.Charset = "UTF-8";
  cfg_.FidoCharset = "";
  std::string umlauts;
  for (int i = 0; i < 20; ++i) umlauts += "\xC3\xBC";
  Run(true, Mail(umlauts, "Hi", "x\r\n"));
  EXPECT_EQ(m_.header.toUserName, umlauts.substr(0, 34));
}

TEST_F(FidoizeTest, LongBodyIsConvertedWhole) {
  const std::string text(40000, 'a');
  EXPECT_EQ(Run(false, Post("Hi", "JOE #5", text)), 14 + 40000);
  EXPECT_EQ(m_.text.substr(14), text);
}

TEST_F(FidoizeTest, LengthEndingAtTheFixedLines) {
  // Ends right after the date line: the text is the name line alone.
  EXPECT_EQ(Run(false, Post("Hi", "JOE #5", "")), 14);
  // A whole body whose lines run past its length is not an error.
  EXPECT_EQ(Run(false, std::string("Hi\0JO", 5)), 12);
  EXPECT_EQ(m_.tname, "JO");
}

TEST_F(FidoizeTest, QueueEndingInsideTheMessageEndsTheRun) {
  struct Case {
    const char* what;
    bool netmail;
    std::string body;
    std::int64_t length;
    const char* message;
  };
  const Case cases[] = {
      {"inside the addressee", true, "JOE", 40, "Error in s7 file\n"},
      {"inside the subject", false, "Hi", 40, "Error in s7 file\n"},
      {"inside the sender line", false, std::string("Hi\0JOE #5", 9), 40, "Error in s7 file\n"},
      {"inside the date line", false, std::string("Hi\0JOE #5\r\nMo", 13), 40,
       "Error in s7 file\n"},
      {"inside the text", false, Post("Hi", "JOE #5", "Hel"), 40, "Error in file\n"},
      {"inside a control line", false, Post("Hi", "JOE #5", "\x04" "0R 53"), 40, "Error in file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.netmail, c.body, c.length), -1);
    EXPECT_EQ(out_.str(), c.message);
  }
}

// The conversion on its own reads only what it is handed: it says nothing,
// and a queue cut short comes back as such, where the pass then stops.
TEST_F(FidoizeTest, ConversionAloneSaysNothingAndTellsACutQueue) {
  const Config& config = cfg_;
  const std::string mail = Mail("joe of 2:5/6.7", "Hi", "x\r\n");
  header_.length = static_cast<std::uint32_t>(mail.size());
  const Fidoized whole = Fidoize(config, true, header_, mail);
  EXPECT_EQ(whole.cut, QueueCut::None);
  EXPECT_EQ(whole.message.to.zone, 2);
  EXPECT_EQ(whole.message.text, "Name: JOE \r\n\r\nx\r");
  header_.length = 40;
  EXPECT_EQ(Fidoize(config, true, header_, "JOE").cut, QueueCut::InLeadingLines);
  EXPECT_EQ(Fidoize(config, false, header_, Post("Hi", "JOE #5", "Hel")).cut, QueueCut::InText);
  EXPECT_EQ(out_.str(), "");
}

}  // namespace
}  // namespace rovane
