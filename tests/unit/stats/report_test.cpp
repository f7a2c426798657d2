// The weekly report appended to P1.NET.
#include "formats/bytes.h"
#include "stats/report.h"
#include "stats_fixture.h"

namespace rovane::test {
namespace {

using ReportTest = StatsTest;

// The bytes are taken as unsigned, so one above 0x7F is not sign-extended. Nothing checks the
// offset against the string's length, which is why the tests assert the packet's size before they
// read a field.
std::uint16_t At16(const std::string& s, std::size_t off) {
  return Get16(reinterpret_cast<const std::uint8_t*>(s.data()) + off);
}
std::uint32_t At32(const std::string& s, std::size_t off) {
  return Get32(reinterpret_cast<const std::uint8_t*>(s.data()) + off);
}

// Loading finds a period that began a week ago. Saving must send that period off as a packet to
// system 9 and leave a file that holds just the start of the next one.
TEST_F(ReportTest, ThreeRecordsGoOutAndANewPeriodBegins) {
  const std::uint32_t start = kMonday - kWeek;
  // The numbers sit at the edges of their fields: sub 65535, host 40000 (above the signed 16-bit
  // range) and a count of 0xFFFFFFFF. The packet is compared with these same bytes below, so a
  // sign or width slip on the way shows.
  const std::string records = Rec("GENERAL", 7, 3, 1, 2, 3, 4) + Rec("Mail", 0, 3, 5, 6, 7, 8) +
                              Rec("TECH", 65535, 40000, 0xFFFFFFFF, 0, 1, 0);
  Gateway g;
  WriteFile(g / "ROVANE.DAT", Le32(start) + records);
  g.cfg.CNode = 9;
  g.cfg.MyNode = 3;
  g.cfg.LocalNode = 1;
  g.cfg.FidoZone = 2;
  g.cfg.FidoNet = 250;
  g.cfg.FidoNode = -2;
  LoadStatistics(g.rs, g.data(), kMonday);
  // Saving 30 seconds after loading tells the two times apart: the new period and the packet's
  // stamp must both carry the time of the save.
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday + 30);

  EXPECT_EQ(g.out.str(), "Sending out Log file\n");
  EXPECT_FALSE(g.rs.listing.failed);
  EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), Le32(kMonday + 30));
  const std::string p = ReadFile(g / "P1.NET");
  // 24 bytes of packet header, then 196 of body: a 16-byte report head and 3 records of 60.
  ASSERT_EQ(p.size(), 24u + 196);
  // Offsets 0 to 22 lie in the packet header: destination 9, source 3, type 6 with subtype 6969,
  // no node list. Offsets 28 to 34 lie in the report head, after the period start at 24: board,
  // Fido node, net and zone. Node -2 is stored as 65536 - 2 = 0xFFFE.
  const std::pair<std::size_t, std::uint16_t> fields16[] = {
      {0, 9}, {2, 0}, {4, 3}, {6, 0}, {8, 6}, {10, 6969}, {12, 0}, {22, 0},
      {28, 1}, {30, 0xFFFE}, {32, 250}, {34, 2},
  };
  for (auto [off, want] : fields16) EXPECT_EQ(At16(p, off), want) << "offset " << off;
  EXPECT_EQ(At32(p, 14), kMonday + 30);
  EXPECT_EQ(At32(p, 18), 196u);
  EXPECT_EQ(At32(p, 24), start);
  EXPECT_EQ(p.substr(36, 4), "1.05");
  EXPECT_EQ(p.substr(40), records);
}

TEST_F(ReportTest, OnWwiv5ItIsAReadableEmailToTheCoordinatorsSysop) {
  Gateway g;
  WriteFile(g / "ROVANE.DAT",
            Le32(kMonday - kWeek) + Rec("GENERAL", 7, 3, 1, 2, 3, 4) + Rec("Mail", 0, 3, 5, 6, 7, 8));
  // Compared with the binary report above, this setting is what switches the save to a text email;
  // the file is started afresh in the same way.
  g.cfg.WWIV_Version = 5;
  g.cfg.CNode = 9;
  g.cfg.MyNode = 3;
  g.cfg.LocalNode = 1;
  g.cfg.FidoZone = 2;
  g.cfg.FidoNet = 250;
  g.cfg.FidoNode = 4;
  LoadStatistics(g.rs, g.data(), kMonday);
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday + 30);
  EXPECT_FALSE(g.rs.listing.failed) << g.out.str();
  EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), Le32(kMonday + 30));

  // The length is given because the NUL would otherwise end the literal: 21 characters and the NUL
  // make 22. The table pairs messages with bytes for each direction, while Rec takes both message
  // counts first, so 1, 2, 3, 4 prints as 1, 3, 2, 4. The times read as shown because the fixture
  // sets the zone to UTC.
  const std::string body = std::string("rovane traffic report\0", 22) +
                           "rovane 1.05 @3\r\n"
                           "Mon Jan 03 12:00:30 2000\r\n"
                           "Gateway node 3 for board 1, FidoNet 2:250/4\r\n"
                           "From Mon Dec 27 12:00:00 1999 to Mon Jan 03 12:00:30 2000\r\n"
                           "\r\n"
                           "Area                   Sub  Host  Msgs in   Bytes in Msgs out  Bytes out\r\n"
                           "GENERAL                  7     3        1          3        2          4\r\n"
                           "Mail                     0     3        5          7        6          8\r\n";
  const std::string p = ReadFile(g / "P1.NET");
  ASSERT_EQ(p.size(), 24u + body.size());
  // Type 2 with a 1 at offset 2 addresses user 1 on system 9; the subtype drops to 0.
  const std::pair<std::size_t, std::uint16_t> fields16[] = {
      {0, 9}, {2, 1}, {4, 3}, {6, 0}, {8, 2}, {10, 0}, {12, 0}, {22, 0},
  };
  for (auto [off, want] : fields16) EXPECT_EQ(At16(p, off), want) << "offset " << off;
  EXPECT_EQ(At32(p, 14), kMonday + 30);
  EXPECT_EQ(At32(p, 18), body.size());
  EXPECT_EQ(p.substr(24), body);
}

// A WWIV 5 text sub type rides after the area name's NUL, where readers
// that know only numbers do not look, and is shown as its text.
TEST_F(ReportTest, TextSubTypeIsKeptAfterTheNameAndShownAsText) {
  Gateway g;
  LoadStatistics(g.rs, g.data(), kMonday);
  g.entry.sub_is_text = true;
  g.entry.sub_name = "GENCHAT";
  // Count fills in area, sub type and host but leaves the two text fields set above, so they reach
  // the record.
  g.Count("CHAT", 0, 1, 2, 30, Direction::In);
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday);
  // 4 + 1 + 7 = 12 bytes of name, NUL and text, which Rec pads to 40. The numeric sub stays 0.
  const std::string rec = Rec(std::string("CHAT\0GENCHAT", 12), 0, 1, 2, 0, 30, 0);
  ASSERT_EQ(ReadFile(g / "ROVANE.DAT"), Le32(kMonday) + rec);

  // A new run also resets the config, so version and coordinator have to be set again before the
  // save.
  g.NextRun();
  g.cfg.WWIV_Version = 5;
  g.cfg.CNode = 9;
  LoadStatistics(g.rs, g.data(), kMonday + kWeek);
  ASSERT_EQ(g.rs.Ldata.size(), 1u);
  EXPECT_EQ(g.rs.Ldata[0].area, "CHAT");
  EXPECT_EQ(g.rs.Ldata[0].sub_text, "GENCHAT");
  // A numeric sub beside it: the Sub column widens for the text, and every
  // column after it stays in line.
  g.rs.Ldata.push_back({"GENERAL", 7, 3, 1, 2, 3, 4, ""});
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday + kWeek);
  const std::string p = ReadFile(g / "P1.NET");
  // The leading line break ties the match to the start of a line. GENCHAT needs 7 places where the
  // Sub column has 5, so the header and both rows shift by 2.
  EXPECT_NE(p.find("\r\n"
                   "Area                     Sub  Host  Msgs in   Bytes in Msgs out  Bytes out\r\n"
                   "CHAT                 GENCHAT     1        2         30        0          0\r\n"
                   "GENERAL                    7     3        1          3        2          4\r\n"),
            std::string::npos)
      << p.substr(24);

  // No room after a 39-character name: the record stays as it was.
  AreaStats full;
  // 39 characters and their NUL fill the 40-byte name field. Encoding then drops the text, and the
  // decoded record falls back to its numeric sub, 0.
  full.area = std::string(39, 'a');
  full.sub_text = "GENCHAT";
  std::uint8_t raw[kAreaStatsSize];
  EncodeAreaStats(full, raw);
  EXPECT_EQ(DecodeAreaStats(raw).area, full.area);
  EXPECT_EQ(SubTypeText(DecodeAreaStats(raw)), "0");
}

TEST_F(ReportTest, WithoutCoordinatorEverythingWaitsForTheNextReport) {
  const std::uint32_t start = kMonday - kWeek;
  Gateway g;
  WriteFile(g / "ROVANE.DAT", Le32(start) + Rec("GENERAL", 7, 3, 1, 0, 10, 0));
  LoadStatistics(g.rs, g.data(), kMonday);
  EXPECT_EQ(g.rs.Log_Update, 1);
  g.Count("GENERAL", 7, 3, 1, 10, Direction::In);
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday);
  EXPECT_EQ(g.out.str(), "");
  EXPECT_FALSE(Exists(g / "P1.NET"));
  // Due but unsent, the period keeps its old start and goes on adding up: 1 + 1 messages in and 10
  // + 10 bytes in.
  EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), Le32(start) + Rec("GENERAL", 7, 3, 2, 0, 20, 0));

  g.NextRun();
  LoadStatistics(g.rs, g.data(), kMonday + 3600);
  // The coordinator may be set after loading, since it is the save that reads the config.
  g.cfg.CNode = 9;
  g.Count("Mail", 0, 3, 1, 5, Direction::Out);  // this run's counts go out too
  SaveStatistics(g.rs, g.cfg, g.data(), kMonday + 3600);
  const std::string p = ReadFile(g / "P1.NET");
  ASSERT_EQ(p.size(), 24u + 16 + 120);
  EXPECT_EQ(At32(p, 24), start);
  EXPECT_EQ(p.substr(40), Rec("GENERAL", 7, 3, 2, 0, 20, 0) + Rec("Mail", 0, 3, 0, 1, 0, 5));
  EXPECT_EQ(ReadFile(g / "ROVANE.DAT"), Le32(kMonday + 3600));
}

// An area name longer than the Area column's 20 characters widens it for
// the whole table, as a text sub type widens the Sub column, so that every
// column after it stays in line; a name of 20 leaves the table as it was.
TEST_F(ReportTest, ALongAreaNameWidensTheAreaColumnForTheWholeTable) {
  struct Case {
    AreaStats other;
    std::string table;
  } cases[] = {
      {{"TWENTY.ONE.CHARACTER", 0, 12, 5, 6, 7, 8, ""},
       "Area                   Sub  Host  Msgs in   Bytes in Msgs out  Bytes out\r\n"
       "GENERAL                  7     3        1          3        2          4\r\n"
       "TWENTY.ONE.CHARACTER     0    12        5          7        6          8\r\n"},
      {{"AREA.NAME.OF.21.CHARS", 0, 12, 5, 6, 7, 8, ""},
       "Area                    Sub  Host  Msgs in   Bytes in Msgs out  Bytes out\r\n"
       "GENERAL                   7     3        1          3        2          4\r\n"
       "AREA.NAME.OF.21.CHARS     0    12        5          7        6          8\r\n"},
      {{"ECHOMAIL.OF.THE.GATEWAYS.OWN.NET.ZONE.1", 0, 12, 5, 6, 7, 8, "GENCHAT"},
       "Area                                        Sub  Host  Msgs in   Bytes in Msgs out  Bytes out\r\n"
       "GENERAL                                       7     3        1          3        2          4\r\n"
       "ECHOMAIL.OF.THE.GATEWAYS.OWN.NET.ZONE.1 GENCHAT    12        5          7        6          8\r\n"},
  };
  for (const Case& c : cases) {
    // The body is built straight from a hand-made run state, with no files and a default config.
    RunState rs;
    rs.Ldata = {{"GENERAL", 7, 3, 1, 2, 3, 4, ""}, c.other};
    const std::string body = ReportEmailBody(rs, Config{}, kMonday);
    // The first blank line ends the heading, and the table starts right after these 4 bytes.
    const std::size_t at = body.find("\r\n\r\n");
    ASSERT_NE(at, std::string::npos) << body;
    EXPECT_EQ(body.substr(at + 4), c.table) << c.other.area;
  }
}

}  // namespace
}  // namespace rovane::test
