// FIDO.NET walked line by line with the reader: what each line did, every
// error (not only the first), and where a run's pass would stop.
#include "tools/config_walk.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tools/config_forms.h"

namespace rovane::tools {
namespace {

struct Walks {
  PassView imp, exp;
};

// Runs the import pass (0) and then the export pass (1) over the same text, with one run state and
// one reading shared between them. Those and the directory end with this function, so the views it
// returns must not point into them.
Walks WalkBoth(const std::string& text) {
  test::TempDir dir;
  test::WriteFile(dir / "FIDO.NET", text);
  RunState rs;
  ConfigReading reading;
  Walks w;
  w.imp = WalkPass(rs, reading, dir.path(), 0);
  w.exp = WalkPass(rs, reading, dir.path(), 1);
  return w;
}

const std::string kHead = "NODE: 07\nLOCAL: 1\nFZONE: 1\nFNET: 2\nFNODE: 3\n";

// Import and export read the same twelve lines but take different ones: each alias line counts in
// one pass and is ignored in the other.
TEST(ConfigWalk, EachLineShowsWhatTheReaderTook) {
  const Walks w = WalkBoth(kHead +
                           "; comment\n"
                           "IN_ALIAS: Sysop=N1 U1\n"
                           "OUT_ALIAS: N1 U1=The Sysop\n"
                           "NETID: top of the text\n"
                           "MAIL: fido/net\n"
                           "SUB: 12 1 fido/echo ECHO Y\n"
                           "SUB: 13 1 fido/tech TECH N\n");
  ASSERT_TRUE(w.imp.opened);
  const std::vector<ConfigLine>& l = w.imp.lines;
  ASSERT_EQ(l.size(), 12u);
  EXPECT_EQ(l[0].value, "NODE: 7");
  EXPECT_EQ(l[5].kind, LineKind::Ignored);
  // The name on the left is looked up in upper case, so Sysop becomes SYSOP, while the export
  // alias below keeps the case of The Sysop.
  EXPECT_EQ(l[6].value, "IN_ALIAS: \"SYSOP\" -> \"N1 U1\"");
  EXPECT_EQ(l[7].kind, LineKind::Ignored);  // an export line in the import pass
  EXPECT_EQ(w.exp.lines[7].value, "OUT_ALIAS: \"N1 U1\" -> \"The Sysop\"");
  EXPECT_EQ(l[8].value, "NETID: TOP");
  EXPECT_EQ(l[9].kind, LineKind::Entry);
  EXPECT_EQ(l[9].value, "MAIL: FIDO/NET");
  EXPECT_EQ(w.exp.lines[11].kind, LineKind::Passed);  // not flagged Y
  // Import takes MAIL and both SUB lines. Export leaves out SUB 13, whose flag is N.
  ASSERT_EQ(w.imp.entries.size(), 3u);
  ASSERT_EQ(w.exp.entries.size(), 2u);
  EXPECT_TRUE(w.exp.entries[0].netmail);
  EXPECT_EQ(w.exp.entries[1].line, 11);
  EXPECT_EQ(w.exp.entries[1].sub_type, 12);
  EXPECT_EQ(w.exp.entries[1].my_node, 7);
  // Zero means that nothing stops the pass, as line numbers start at 1.
  EXPECT_EQ(w.imp.stops_at, 0);
  EXPECT_EQ(w.exp.aliases.size(), 1u);
}

// --check shows whether mail goes out under real names.
TEST(ConfigWalk, RealNamesShowWhatTheExportSendsAs) {
  // The second keyword is in lower case and is still recognized. Each line is shown with the
  // effect of its own value.
  const Walks w = WalkBoth(kHead + "REALNAMES: Y\nrealnames: n\n");
  ASSERT_EQ(w.exp.lines.size(), 7u);
  EXPECT_EQ(w.exp.lines[5].value,
            "REALNAMES: Y (mail goes out under its sender's name; an OUT_ALIAS: entry still wins)");
  EXPECT_EQ(w.exp.lines[6].value,
            "REALNAMES: N (mail goes out as N<node> U<user>, the name in a Name: line)");
}

TEST(ConfigWalk, EveryErrorShowsAndThePassStopsAtTheFirst) {
  const Walks w = WalkBoth(kHead +
                           "NDOE: 7\n"
                           "MAIL: fido/net\n"
                           "IN_ALIAS: no equals sign\n"
                           "SUB: 12 0 fido/echo ECHO Y\n");
  const std::vector<ConfigLine>& l = w.imp.lines;
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[5].kind, LineKind::Error);
  EXPECT_EQ(l[5].said, "Error in FIDO.NET file Line 6\n");
  EXPECT_EQ(l[6].kind, LineKind::Entry);  // read on past the error
  EXPECT_EQ(l[7].kind, LineKind::Error);
  EXPECT_TRUE(l[7].fatal);
  // The alias without its equals sign is an error only where import aliases are read.
  EXPECT_EQ(w.exp.lines[7].kind, LineKind::Ignored);  // an import line on export
  EXPECT_EQ(l[8].kind, LineKind::Error);              // host node 0
  EXPECT_EQ(w.imp.stops_at, 6);
  EXPECT_EQ(w.exp.stops_at, 6);
}

TEST(ConfigWalk, MissingRequiredKeywordStopsThePassAtItsFirstEntry) {
  const Walks w = WalkBoth("LOCAL: 1\nFZONE: 1\nFNET: 2\nMAIL: fido/net\n");
  EXPECT_EQ(w.imp.stops_at, 4);
  EXPECT_NE(w.imp.required_said.find("no NODE: line above the first area entry (Line 4)"),
            std::string::npos)
      << w.imp.required_said;
  EXPECT_NE(w.imp.required_said.find("no FNODE: line"), std::string::npos);
}

// The log's lines count for the whole run, wherever they stand and past a
// line error; --check shows them from what the walk read.
TEST(ConfigWalk, TheLogSettingsComeWithTheWalk) {
  // NODE:x lacks the blank after its colon and stops the pass, yet the two log lines below it are
  // still picked up.
  const Walks w = WalkBoth(kHead + "MAIL: fido/net\nNODE:x\nLOGLEVEL: 2\nLOGFILE: a.log\n");
  EXPECT_NE(w.imp.stops_at, 0);
  EXPECT_EQ(w.imp.log.file, "a.log");
  EXPECT_EQ(w.imp.log.level, 2);
}

TEST(ConfigWalk, MissingFileIsSaidAsTheReaderSaysIt) {
  test::TempDir dir;
  RunState rs;
  ConfigReading reading;
  const PassView v = WalkPass(rs, reading, dir.path(), 0);
  EXPECT_FALSE(v.opened);
  EXPECT_EQ(v.open_said, "Can't Find " + dir.path() + "/FIDO.NET\n");
}

TEST(ConfigForms, ARefusedLineIsExplainedByItsKeyword) {
  struct Case {
    const char* line;
    // Only the start of the explanation is compared, so the list of forms that follows may grow
    // without touching these cases.
    const char* starts;
  } cases[] = {
      {"NODE:7", "one blank must follow the colon; the line reads:\n  NODE: <n> "},
      {"  LOCAL: 1", "the keyword must start in the first column"},
      {"IN_ALIAS: NAME", "an alias line needs a \"=\""},
      {"SUB: 12 1 DIR", "the value does not fit the form; the line reads:\n  SUB: <sub type>"},
      {"NDOE: 7", "no keyword of that name; lines read:\n  SUB: "},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Explain(c.line).starts_with(c.starts)) << c.line << "\n" << Explain(c.line);
  }
  // An unknown keyword gets the whole list of forms, so one from further down must appear as well.
  EXPECT_NE(Explain("NDOE: 7").find("  FTS: Y|N"), std::string::npos);
}

}  // namespace
}  // namespace rovane::tools
