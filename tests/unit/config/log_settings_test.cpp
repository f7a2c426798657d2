// LOGFILE: and LOGLEVEL: are taken for the whole run before it starts:
// wherever they stand, the last of each, the path as written.
#include "config/log_settings.h"

#include <gtest/gtest.h>

#include "config_fixture.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

TEST(LogSettings, TakenFromAnywhereTheLastOfEachThePathAsWritten) {
  test::TempDir tmp;
  struct Case {
    const char* text;
    const char* file;
    int level;
  };
  const Case cases[] = {
      {"NODE: 1\n", "", kLogEvery},
      {"LOGFILE: /var/log/Rovane.log  \r\nLOGLEVEL: 2\n", "/var/log/Rovane.log", 2},
      // Below an entry, in any case, twice: the last counts.
      {"MAIL: M\nlogfile: a.log\nLogLevel: 1\nLOGFILE: b.log\n", "b.log", 1},
      // Lines of a wrong form are the pass's to report; here they count not.
      {"LOGFILE: x.log\nLOGFILE:\nLOGLEVEL: 7\nLOGLEVEL:2\n LOGFILE: y.log\n", "x.log", kLogEvery},
      // A Ctrl-Z ends the file, as for the passes.
      {"LOGFILE: x.log\n\x1aLOGFILE: y.log\n", "x.log", kLogEvery},
  };
  for (const Case& c : cases) {
    test::WriteFile(tmp / "FIDO.NET", c.text);
    const LogSettings s = ReadLogSettings(tmp / "FIDO.NET");
    EXPECT_EQ(s.file, c.file) << c.text;
    EXPECT_EQ(s.level, c.level) << c.text;
  }
  EXPECT_EQ(ReadLogSettings(tmp / "missing").file, "");
}

// The quick read before the run and the pass's reader know a log line
// by the one keyword table: a line the quick read takes, the reader takes
// without a word, and a line the reader refuses counts not for the log.
TEST_F(ConfigTest, TheQuickReadTakesTheLogLinesThePassTakes) {
  for (const char* line :
       {"LOGFILE: a.log", "logfile: a.log", "LogFile:  a.log",
        "LOGFILE:", "LOGFILE: ", "LOGFILE:a.log", " LOGFILE: a.log", "LOGFILES: a.log",
        "LOGLEVEL: 2", "loglevel: 1", "LOGLEVEL: 7", "LOGLEVEL:2", "LOGLEVEL:  2", "LOG: a.log"}) {
    const std::string text = std::string(line) + "\nNODE: 5\n";
    const LogSettings s = LogSettingsOf(text);
    const bool taken = !s.file.empty() || s.level != kLogEvery;
    std::ostringstream told;
    out_.str("");
    rs_ = RunState{};
    rs_.listing.out = &out_;
    rs_.listing.err = &told;
    Walk(text, kImport);
    EXPECT_EQ(taken, !rs_.listing.failed) << line << "\n" << out_.str();
  }
}

TEST_F(ConfigTest, LogLinesAreReadWithoutAWord) {
  Walk("LOGFILE: /var/log/rovane.log\nLOGLEVEL: 2\nNODE: 5\n", kImport);
  EXPECT_EQ(out_.str(), "");
  EXPECT_FALSE(rs_.listing.failed);
  EXPECT_EQ(reading_.config.MyNode, 5);
}

}  // namespace
}  // namespace rovane
