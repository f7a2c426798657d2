// Reading FIDO.NET: text mode, line pieces, line forms, passes and errors.
#include <string>
#include <vector>

#include "config/config_text.h"
#include "platform/ascii.h"
#include "config_fixture.h"
#include "platform/sync.h"

namespace rovane {
namespace {

const std::string kLineError2 = "Error in FIDO.NET file Line 2\n";
const std::string kLineError6 = "Error in FIDO.NET file Line 6\n";
const std::string kRequired = "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\n";

TEST_F(ConfigTest, TextModeAndPieces) {
  struct Case {
    const char* what;
    std::string text;
    std::string path;    // Path of the one MAIL: entry expected, if any
    std::string output;  // printed messages
  };
  const std::string comment159 = ";" + std::string(158, 'x');
  const std::vector<Case> cases = {
      {"CR dropped", "MAIL: c:\\mail\r\n\r\n", "C:\\MAIL", ""},
      {"CR inside a line", "MAIL: A\rB\n", "AB", ""},
      {"byte 26 ends the file", "MAIL: A\n\x1a" "BAD\n", "A", ""},
      {"last line without line end", "NODE: 1\nMAIL: C:\\NET", "C:\\NET", ""},
      {"NUL ends the line's text", std::string("MAIL: A\0B\n", 10), "A", ""},
      {"long comment: rest is a further line", ";" + std::string(170, 'x') + "\nMAIL: M\n", "",
       "Error in FIDO.NET file Line 2\n"},
      {"159 characters leave an empty piece", comment159 + "\n;\nBAD\n", "",
       "Error in FIDO.NET file Line 4\n"},
      {"158 characters are one line", comment159.substr(0, 158) + "\n;\nBAD\n", "",
       "Error in FIDO.NET file Line 3\n"},
  };
  for (const Case& c : cases) {
    RunState fresh;
    rs_ = fresh;
    rs_.listing.out = &out_;
    out_.str("");
    std::vector<Entry> entries = Walk(c.text, kImport);
    if (c.path.empty()) {
      EXPECT_TRUE(entries.empty()) << c.what;
    } else {
      ASSERT_EQ(entries.size(), 1u) << c.what;
      EXPECT_EQ(entries[0].Path, c.path) << c.what;
    }
    EXPECT_EQ(out_.str(), c.output) << c.what;
  }
}

TEST_F(ConfigTest, MissingFileCannotBeOpened) {
  EXPECT_FALSE(OpenConfig(reading_, dir_ / "FIDO.NET"));
  EXPECT_FALSE(NextEnt(rs_, reading_));
  EXPECT_EQ(out_.str(), "");
}

// The line gives type, host, directory, area and flag, while Entry lists area first. Type 65537 is
// expected as 1, its value modulo 65536, and a 50-character area is cut to 39. A tab does not
// separate fields, so "A\tB" is one directory.
TEST_F(ConfigTest, SubLineFields) {
  struct Case {
    std::string line;
    Entry entry;
  };
  // 123 characters; with the 9 before and the 8 after it the line has 140, short enough to stay
  // one piece.
  const std::string long_dir = "C:\\" + std::string(120, 'd');
  const std::vector<Case> cases = {
      {"sub: 12 3 c:\\fido\\echo1   local_echo   y\n", {"LOCAL_ECHO", "C:\\FIDO\\ECHO1", 12, 3, 1}},
      {"SUB: 1 2 DIR AREA \n", {"AREA", "DIR", 1, 2, 0}},
      {"SUB: 1 2 DIR AREA yes\n", {"AREA", "DIR", 1, 2, 1}},
      {"SUB: 1 2 DIR AREA N", {"AREA", "DIR", 1, 2, 0}},
      {"SUB:  7 32767 A\tB AREA Y\n", {"AREA", "A\tB", 7, 32767, 1}},
      {"SUB: 65537 2 DIR " + std::string(50, 'a') + " Y\n",
       {std::string(39, 'A'), "DIR", 1, 2, 1}},
      {"SUB: 1 2 " + long_dir + " AREA Y\n", {"AREA", UpperAscii(long_dir), 1, 2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<Entry> entries = Walk(c.line, kImport);
    ASSERT_EQ(entries.size(), 1u) << c.line;
    EXPECT_EQ(entries[0], c.entry) << c.line;
  }
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ConfigTest, NumberKeywords) {
  Walk("node: 5\nFNODE:   7\nFNET: -3\nFZONE: x\nLOCAL: 3\nCOORDINATOR: 12\n", kImport);
  EXPECT_EQ(reading_.config.MyNode, 5);
  EXPECT_EQ(reading_.config.FidoNode, 7);
  EXPECT_EQ(reading_.config.FidoNet, -3);
  EXPECT_EQ(reading_.config.FidoZone, 0);
  EXPECT_EQ(reading_.config.LocalNode, 3);
  EXPECT_EQ(reading_.config.CNode, 12);
  EXPECT_EQ(out_.str(), "");
  EXPECT_FALSE(rs_.listing.failed);
  // 0 is the documented "no report"; 32767 the highest WWIV node.
  for (const char* text : {"COORDINATOR: 12\nCOORDINATOR: 0\n", "COORDINATOR: 32767\n"}) {
    Walk(text, kImport);
    EXPECT_EQ(reading_.config.CNode, std::string(text).ends_with(" 0\n") ? 0 : 32767) << text;
    EXPECT_EQ(out_.str(), "") << text;
    EXPECT_FALSE(rs_.listing.failed) << text;
  }
}

// SYNC: turns the platform's syncing off and on from its line on; a
// pass starts from what the run read last.
TEST_F(ConfigTest, SyncSwitchesTheRunsSyncing) {
  Walk("SYNC: N\n", kImport);
  EXPECT_EQ(reading_.config.SYNC_FLAG, 0);
  EXPECT_FALSE(Syncing());
  EXPECT_EQ(SyncBatch(), 1u);  // each message marked as soon as it is written
  EXPECT_EQ(ExportSyncBatch(), kExportSyncBatch);  // its steps in order hold against a kill
  Walk("sync: y\n", kImport);
  EXPECT_EQ(reading_.config.SYNC_FLAG, 1);
  EXPECT_TRUE(Syncing());
  EXPECT_EQ(SyncBatch(), kSyncBatch);
  EXPECT_EQ(ExportSyncBatch(), kExportSyncBatch);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ConfigTest, RealNamesIsYOrNInAnyCase) {
  EXPECT_EQ(reading_.config.REALNAMES_FLAG, 0);  // by default mail goes out as N<node> U<user>
  Walk("REALNAMES: Y\n", kExport);
  EXPECT_EQ(reading_.config.REALNAMES_FLAG, 1);
  Walk("realnames: n \n", kExport);
  EXPECT_EQ(reading_.config.REALNAMES_FLAG, 0);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ConfigTest, LineErrorEndsThePassButNotTheRun) {
  struct Case {
    std::string line, rest;
  };
  const std::string rest = "NODE: 9\nMAIL: M\n";
  const std::vector<Case> bad = {
      {" NODE: 1\n", rest},
      {"NODE:1\n", rest},
      {"SUB: 1 2 DIR AREA\n", rest},
      {"SUB: 1 2 DIR\n", rest},
      {"SUB:\n", rest},
      {"FOO\n", rest},
      {"\t\n", rest},
      {"MAIL:C:\\M\n", rest},
      // WWIV node numbers out of 1..32767, an empty directory, a sub type
      // that is no number, values of no known form.
      {"NODE: 99999\n", rest},
      {"NODE: 0\n", rest},
      {"LOCAL: x\n", rest},
      {"COORDINATOR: -1\n", rest},
      {"COORDINATOR: 32768\n", rest},
      {"SUB: 1 0 DIR AREA Y\n", rest},
      {"SUB: 1 40000 DIR AREA Y\n", rest},
      {"SUB: GENCHAT 1 DIR AREA Y\n", rest},
      {"SUB: 12x 1 DIR AREA Y\n", rest},
      {"MAIL: \n", rest},
      {"MAIL:   \n", rest},
      {"WWIV: 6\n", rest},
      {"FTS: maybe\n", rest},
      {"SYNC: 0\n", rest},
      {"REALNAMES: maybe\n", rest},
      {"REALNAMES:Y\n", rest},
      {"CHARSET: \n", rest},
      {"FIDO_CHARSET: CP 437\n", rest},
      {"LOGLEVEL: 4\n", rest},
      {"LOGLEVEL: 0\n", rest},
      {"LOGLEVEL: 2x\n", rest},
      {"LOGFILE: \n", rest},
      {"SUB: 1 2 DIR AREA ", ""},  // the end of the file before the flag
  };
  for (const auto& [line, tail] : bad) {
    rs_.listing.failed = false;
    reading_.config.MyNode = 0;
    out_.str("");
    std::vector<Entry> entries = Walk("; comment\n" + line + tail, kImport);
    EXPECT_TRUE(entries.empty()) << line;
    EXPECT_EQ(out_.str(), kLineError2) << line;
    EXPECT_TRUE(rs_.listing.failed) << line;
    EXPECT_EQ(reading_.config.MyNode, 0) << line;
  }
}

// Beside the listing's line, standard error gets what is wrong, where,
// and what to do; a number typed wrong in an address is such a line, a
// number with text after a blank only a warning. Each is said once per
// run, though both passes read the file.
TEST_F(ConfigTest, ARefusedLineIsToldWithThePathTheLineAndWhatWasExpected) {
  struct Case {
    std::string line;
    std::string fault;  // empty: the line is taken
  };
  const Case cases[] = {
      {"SYSOPP: Joe", "unknown keyword \"SYSOPP\""},
      {"LOCAL 1",
       "\"LOCAL 1\": a colon follows LOCAL (LOCAL: <n>, the local board's WWIV node, "
       "1..32767)"},
      {"NODE:1",
       "\"NODE:1\": one blank follows the colon (NODE: <n>, the gateway's own WWIV "
       "node, 1..32767)"},
      {" FNET: 100", "\" FNET: 100\": a line starts with its keyword in the first column"},
      {"NODE: 0", "\"NODE: 0\" does not fit NODE: <n>, the gateway's own WWIV node, 1..32767"},
      {"FNET: 1O0",
       "\"FNET: 1O0\": the number 1 is followed directly by \"O0\" (FNET: <n>, the "
       "gateway's FidoNet net)"},
      {"FZONE: 2x",
       "\"FZONE: 2x\": the number 2 is followed directly by \"x\" (FZONE: <n>, the "
       "gateway's FidoNet zone)"},
      {"FNODE: +250x",
       "\"FNODE: +250x\": the number +250 is followed directly by \"x\" (FNODE: "
       "<n>, the gateway's FidoNet node)"},
      {"NODE: 7x",
       "\"NODE: 7x\": the number 7 is followed directly by \"x\" (NODE: <n>, the "
       "gateway's own WWIV node, 1..32767)"},
      {"SUB: 1 7x D A Y",
       "\"SUB: 1 7x D A Y\": the host node \"7x\" is no number (SUB: <sub "
       "type> <host node> <directory> <area name> <Y|N>)"},
      {"SUB: 1 7 D",
       "\"SUB: 1 7 D\" does not fit SUB: <sub type> <host node> <directory> <area "
       "name> <Y|N>"},
      {"FNET: 100 ; ours", ""},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    RunState rs;
    ConfigReading reading;
    rs.listing.out = &out_;
    rs.listing.err = &err;
    out_.str("");
    test::WriteFile(dir_ / "FIDO.NET", kRequired + c.line + "\nMAIL: M\n");
    rs.wwivpath = dir_.path();
    for (std::uint8_t pass : {kImport, kExport}) {
      reading.export_flag = pass;
      StartConfigPass(rs, reading);
      while (NextEnt(rs, reading)) {
      }
      CloseConfig(reading);
    }
    if (c.fault.empty()) {
      EXPECT_EQ(err.str(), "") << c.line;
      EXPECT_EQ(out_.str(),
                "Warning in FIDO.NET file Line 6: \"FNET: 100 ; ours\" reads as FNET: "
                "100 (the text after the number, \" ; ours\", is not read)\n");
      continue;
    }
    // The listing's line once per pass; what to do once per run.
    EXPECT_EQ(out_.str(), kLineError6 + kLineError6) << c.line;
    EXPECT_EQ(err.str(), "rovane: " + (dir_ / "FIDO.NET") + " line 6: " + c.fault +
                             " (run rovane --check " + dir_.path() + ")\n")
        << c.line;
    EXPECT_EQ(reading.ConfigStopLine, 6) << c.line;
  }
}

// A required keyword missing is told as a line error is, at the first
// entry; in a file without entries, where the file ends.
TEST_F(ConfigTest, AMissingRequiredKeywordIsToldWithWhereAndWhatToDo) {
  const std::string dir = dir_.path();
  struct Case {
    std::string text, told;
    std::int32_t stop_line;
  };
  const Case cases[] = {
      {"NODE: 2\nLOCAL: 1\nFZONE: 1\nFNODE: 5\nMAIL: M\n",
       "rovane: " + dir + "/FIDO.NET line 5: no FNET: line above this first area entry (run "
           "rovane --check " + dir + ")\n",
       5},
      {"NODE: 2\nLOCAL: 1\nFZONE: 1\nFNODE: 5\n",
       "rovane: " + dir + "/FIDO.NET: no FNET: line (run rovane --check " + dir + ")\n", 0},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    RunState rs;
    ConfigReading reading;
    rs.listing.out = &out_;
    rs.listing.err = &err;
    test::WriteFile(dir_ / "FIDO.NET", c.text);
    rs.wwivpath = dir;
    StartConfigPass(rs, reading);
    EXPECT_FALSE(NextEnt(rs, reading));
    CloseConfig(reading);
    EXPECT_EQ(err.str(), c.told);
    EXPECT_TRUE(reading.ConfigStopped);
    EXPECT_EQ(reading.ConfigStopLine, c.stop_line);
  }
}

TEST_F(ConfigTest, Wwiv5SubTypesAreTextsKeptAsWritten) {
  const std::vector<Entry> entries =
      Walk("WWIV: 5\nSUB: 12 1 D2 A2 Y\nSUB: GenChat 1 D1 A1 Y\n", kImport);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (Entry{"A2", "D2", 12, 1, 1}));
  EXPECT_EQ(entries[1], (Entry{"A1", "D1", 0, 1, 1}));
  EXPECT_TRUE(reading_.next_entry.sub_is_text);
  EXPECT_EQ(reading_.next_entry.sub_name, "GenChat");
  EXPECT_FALSE(IsNetmailEntry(reading_.next_entry));
  EXPECT_EQ(reading_.config.WWIV_Version, 5);
  // Longer than 7, or with other characters: a line error even on WWIV 5.
  for (const std::string bad : {"GENCHAT8", "GEN-CH"}) {
    out_.str("");
    EXPECT_TRUE(Walk("WWIV: 5\nSUB: " + bad + " 1 D1 A1 Y\n", kImport).empty()) << bad;
    EXPECT_EQ(out_.str(), kLineError2) << bad;
  }
}

TEST_F(ConfigTest, RequiredKeywordsAboveTheFirstEntry) {
  const std::string all = "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\n";
  Walk(all + "MAIL: M\n", kImport);  // leaves the reader at the entry
  reading_.ConfigSeen = 0;
  test::WriteFile(dir_ / "FIDO.NET", "NODE: 2\nFNET: 100\nMAIL: M\nLOCAL: 1\n");
  ASSERT_TRUE(OpenConfig(reading_, dir_ / "FIDO.NET"));
  reading_.LineCount = 0;
  ASSERT_TRUE(NextEnt(rs_, reading_));
  out_.str("");
  EXPECT_FALSE(CheckRequired(rs_, reading_));
  EXPECT_EQ(out_.str(),
            "Error in FIDO.NET file: no LOCAL: line above the first area entry (Line 3)\n"
            "Error in FIDO.NET file: no FZONE: line above the first area entry (Line 3)\n"
            "Error in FIDO.NET file: no FNODE: line above the first area entry (Line 3)\n");
  EXPECT_TRUE(reading_.ConfigStopped);
  EXPECT_TRUE(rs_.listing.failed);
}

TEST_F(ConfigTest, PassesChooseEntries) {
  const std::string text =
      "SUB: 1 2 D1 A1 N\n"
      "SUB: 3 4 D2 A2 Y\n"
      "SUB: 5 6 D3 A3 N\n"
      "MAIL: m\n"
      "SUB: 7 8 D4 A4\tY \n";
  EXPECT_EQ(Walk(text, kImport),
            (std::vector<Entry>{{"A1", "D1", 1, 2, 0},
                                {"A2", "D2", 3, 4, 1},
                                {"A3", "D3", 5, 6, 0},
                                {"Mail", "M", 0, 6, 1},
                                {"A4\tY", "D4", 7, 8, 0}}));
  // The skipped entries still overwrite the current entry: the netmail
  // entry keeps the host of the last SUB: line above it.
  EXPECT_EQ(Walk(text, kExport),
            (std::vector<Entry>{{"A2", "D2", 3, 4, 1}, {"Mail", "M", 0, 6, 1}}));
  EXPECT_EQ(reading_.next_entry.area, "A4\tY");
  EXPECT_EQ(reading_.next_entry.Path, "D4");
  EXPECT_EQ(reading_.next_entry.sub_type, 7);
  EXPECT_EQ(reading_.next_entry.bd_flag, 0);
  EXPECT_EQ(out_.str(), "");
}

// An entry handed out is the pass's: reading on does not change it.
TEST_F(ConfigTest, AnEntryHandedOutStaysAsItWasWhileTheReaderReadsOn) {
  test::WriteFile(dir_ / "FIDO.NET", "SUB: 3 4 D2 A2 Y\nMAIL: m\n");
  ASSERT_TRUE(OpenConfig(reading_, dir_ / "FIDO.NET"));
  const std::optional<AreaEntry> sub = NextEnt(rs_, reading_);
  const std::optional<AreaEntry> mail = NextEnt(rs_, reading_);
  ASSERT_TRUE(sub && mail);
  EXPECT_FALSE(NextEnt(rs_, reading_));
  EXPECT_EQ(sub->area, "A2");
  EXPECT_EQ(sub->Path, "D2");
  EXPECT_EQ(sub->sub_type, 3);
  EXPECT_FALSE(IsNetmailEntry(*sub));
  EXPECT_EQ(mail->area, "Mail");
  EXPECT_EQ(mail->host_system, 4);  // MAIL: sets no host
  EXPECT_TRUE(IsNetmailEntry(*mail));
  CloseConfig(reading_);
}

// The reading is the reader's own, not the run state's: two readings of
// one file with one run state each keep their place and their count.
TEST_F(ConfigTest, TwoReadingsKeepTheirOwnPlace) {
  test::WriteFile(dir_ / "FIDO.NET", "; one\nSUB: 3 4 D2 A2 Y\nMAIL: m\n");
  ConfigReading other;
  ASSERT_TRUE(OpenConfig(reading_, dir_ / "FIDO.NET"));
  ASSERT_TRUE(OpenConfig(other, dir_ / "FIDO.NET"));
  ASSERT_TRUE(NextEnt(rs_, reading_));
  const std::optional<AreaEntry> mail = NextEnt(rs_, reading_);
  const std::optional<AreaEntry> first = NextEnt(rs_, other);
  ASSERT_TRUE(mail && first);
  EXPECT_EQ(mail->area, "Mail");
  EXPECT_EQ(first->area, "A2");
  EXPECT_EQ(reading_.LineCount, 3);
  EXPECT_EQ(other.LineCount, 2);
  CloseConfig(reading_);
  CloseConfig(other);
}

// What FIDO.NET says is the reading's Config: a pass reads the local
// node, the banner and its alias lines afresh, everything else carries
// over from the pass before.
TEST_F(ConfigTest, APassReadsTheLocalNodeBannerAndAliasesAfresh) {
  Walk("NODE: 2\nLOCAL: 1\nBANNER: Hi\nIN_ALIAS: A=B\nFNET: 100\nMAIL: M\n", kImport);
  const Config& cfg = reading_.config;
  ASSERT_EQ(cfg.LocalNode, 1);
  ASSERT_EQ(cfg.Banner, "Hi\n");  // kept as written, its line end too
  ASSERT_EQ(NumAlias(cfg), 1u);
  rs_.wwivpath = dir_.path();
  reading_.export_flag = kExport;
  ASSERT_TRUE(BeginConfigPass(rs_, reading_));
  EXPECT_EQ(cfg.LocalNode, 0);
  EXPECT_EQ(cfg.Banner, "");
  EXPECT_EQ(NumAlias(cfg), 0u);
  EXPECT_EQ(cfg.MyNode, 2);
  EXPECT_EQ(cfg.FidoNet, 100);
  CloseConfig(reading_);
}

TEST_F(ConfigTest, MailLineTakesTheRestWhole) {
  reading_.next_entry.host_system = 42;
  EXPECT_EQ(Walk("mail: c:\\my mail  \n", kExport),
            (std::vector<Entry>{{"Mail", "C:\\MY MAIL  ", 0, 42, 1}}));
  EXPECT_EQ(reading_.MailDir, "");
}

TEST_F(ConfigTest, AliasLinesOfEachPass) {
  const std::string text =
      "IN_ALIAS: John Smith=N1 U5\n"
      "OUT_ALIAS: n1 u5=Sysop Name\n"
      "in_aliasx=Both = Ways\n"  // keyword known by its first seven characters
      "IN_ALIAS: Jane =\n";
  Walk(text, kImport);
  EXPECT_EQ(reading_.config.Alias,
            (std::vector<AliasEntry>{{"JOHN SMITH", "N1 U5"}, {"", "Both = Ways"}, {"JANE ", ""}}));
  reading_.config.Alias.clear();
  Walk(text, kExport);
  EXPECT_EQ(reading_.config.Alias, (std::vector<AliasEntry>{{"N1 U5", "Sysop Name"}}));
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ConfigTest, AliasLineWithoutEqualsIsFatalInItsPass) {
  struct Case {
    std::string line;
    std::uint8_t pass;
  };
  // In "IN_ALIA=S" the = at index 7 comes too early to split the line, unlike the one at index 9
  // in AliasLinesOfEachPass.
  const std::vector<Case> cases = {
      {"in_alias: no equals\n", kImport},
      {"IN_ALIA=S no equals after the blank\n", kImport},
      {"OUT_ALIAS: x\n", kExport},
      {"OUT_ALIAS: last line", kExport},
  };
  for (const Case& c : cases) {
    out_.str("");
    try {
      Walk("NODE: 1\n" + c.line, c.pass);
      ADD_FAILURE() << "no Fatal for " << c.line;
    } catch (const Fatal& f) {
      EXPECT_EQ(f.status, 255);
      // The line is echoed with its own line end, if it has one, and one more is added.
      EXPECT_EQ(out_.str(), "Error in ALIAS Command Line2\n" + UpperAscii(c.line) + "\n");
    }
    // The same line in the other pass is ignored.
    out_.str("");
    // The added line end keeps MAIL: apart from the case that has none; after the others it makes
    // an empty line, which is accepted.
    EXPECT_EQ(Walk("NODE: 1\n" + c.line + "\nMAIL: M\n", c.pass == kImport ? kExport : kImport)
                  .size(),
              1u);
    EXPECT_EQ(out_.str(), "");
  }
  EXPECT_THROW(Walk("IN_ALIAS: x\n", kImport), Fatal);
}

TEST_F(ConfigTest, Banner) {
  struct Case {
    std::string text;  // after "BANNER: "
    std::string banner;
  };
  const std::string t100 = std::string(50, 'a') + std::string(50, 'B');
  const std::string pair = "\x03" "5";
  const std::vector<Case> cases = {
      {std::string(20, 'x') + "\n", std::string(20, 'x') + "\n"},
      {t100 + "\n", t100.substr(0, 80)},
      {std::string(79, 'x') + "\n", std::string(79, 'x') + "\n"},
      {std::string(80, 'x') + "\n", std::string(80, 'x')},
      {pair + std::string(40, 'x') + pair + std::string(50, 'y') + pair + "\n",
       pair + std::string(40, 'x') + pair + std::string(40, 'y')},
      {std::string(79, 'x') + pair + "\n", std::string(79, 'x') + pair + "\n"},
      {"\n", "\n"},
      {"Last line \x03", "Last line \x03"},
  };
  for (const Case& c : cases) {
    reading_.config.Banner = "old";
    Walk("BANNER: " + c.text, kImport);
    EXPECT_EQ(reading_.config.Banner, c.banner) << c.text;
  }
}

TEST_F(ConfigTest, NetworkAndNetId) {
  Walk("network: WWIVnet\n", kImport);
  EXPECT_EQ(reading_.config.NetString, "WWIVnet");
  Walk("NETWORK: AbcdefghijKLMN\n", kImport);
  EXPECT_EQ(reading_.config.NetString, "Abcdefghij");
  Walk("NETWORK: Net", kImport);
  EXPECT_EQ(reading_.config.NetString, "Net");

  struct Case {
    std::string lines;
    std::int16_t flag;
  };
  const std::vector<Case> cases = {
      {"", 2},
      {"netid: off\n", 0},
      {"NETID: OFF\nnetid: Topmost\n", 1},
      {"NETID: OFF\nNETID: bottom\n", 2},
      {"NETID: TOP\nNETID: MIDDLE\n", 1},
      {"NETID: OFF\nNETID:  TOP\n", 0},
  };
  for (const Case& c : cases) {
    reading_.config.NETID_FLAG = 2;
    Walk("; flag\n" + c.lines, kImport);
    EXPECT_EQ(reading_.config.NETID_FLAG, c.flag) << c.lines;
  }
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ConfigTest, CharacterSets) {
  Walk("charset: ibmpc\nFIDO_CHARSET: utf-8  \nMAIL: M\n", kImport);
  EXPECT_EQ(reading_.config.Charset, "CP437");  // the name FidoNet writes today
  EXPECT_EQ(reading_.config.FidoCharset, "UTF-8");
  EXPECT_EQ(out_.str(), "");

  // A set the C library does not know is named, and is a line error.
  rs_ = RunState{};
  reading_ = ConfigReading{};
  rs_.listing.out = &out_;
  EXPECT_TRUE(Walk("CHARSET: CP437\nFIDO_CHARSET: KLINGON\nMAIL: M\n", kExport).empty());
  EXPECT_EQ(out_.str(),
            "Character set KLINGON of FIDO.NET Line 2 is not known to the C library\n"
            "Error in FIDO.NET file Line 2\n");
  EXPECT_TRUE(rs_.listing.failed);
  EXPECT_EQ(reading_.config.FidoCharset, "");
}

// A set whose texts hold NUL bytes would end an exported text at its
// first character and make plain ASCII mail unreadable: the line is an
// error, whatever name the set goes by.
TEST_F(ConfigTest, CharacterSetsThatHoldNulBytes) {
  const char* const sets[] = {"UTF-16",    "UTF-32",   "UCS-2",   "UCS-4",  "UCS4",
                              "ISO-10646", "UTF-16LE", "UCS-2BE", "UNICODE"};
  for (const char* set : sets) {
    SCOPED_TRACE(set);
    for (const char* keyword : {"CHARSET", "FIDO_CHARSET"}) {
      rs_ = RunState{};
      reading_ = ConfigReading{};
      rs_.listing.out = &out_;
      out_.str("");
      const std::string line = std::string(keyword) + ": " + set;
      EXPECT_TRUE(Walk("\n" + line + "\nMAIL: M\n", kImport).empty()) << line;
      EXPECT_EQ(out_.str(),
                "Character set " + std::string(set) +
                    " of FIDO.NET Line 2 writes NUL bytes, which end a message's text\n" +
                    kLineError2);
      EXPECT_TRUE(rs_.listing.failed);
      EXPECT_EQ(reading_.config.Charset, "");
      EXPECT_EQ(reading_.config.FidoCharset, "");
    }
  }
}

TEST_F(ConfigTest, ParseFindsTheNextField) {
  struct Case {
    std::string line;
    std::int32_t pos, next;
  };
  const std::vector<Case> cases = {
      {"SUB: 12 3", 3, 5},  {"SUB:   12", 3, 7}, {"SUB: 12 3", 5, 8},
      {"SUB: 1 \n", 5, 7},  {"SUB: 12", 5, -1},  {"AB  ", 0, -1},
      {"SUB: 1", 40, -1},   {"SUB: 1", -5, -1},
  };
  for (const Case& c : cases) {
    out_.str("");
    reading_.LineCount = 7;
    EXPECT_EQ(Parse(rs_, reading_, c.pos, c.line), c.next) << c.line << " from " << c.pos;
    EXPECT_EQ(out_.str(), c.next < 0 ? "Error in FIDO.NET file Line 7\n" : "") << c.line;
  }
}

}  // namespace
}  // namespace rovane
