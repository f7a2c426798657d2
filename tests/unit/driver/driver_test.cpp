// The run's frame: banner, start time, mode table, usage, exit statuses.
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "platform/fault.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

class DriverTest : public ::testing::Test {
 protected:
  // The zone is set to UTC and taken over by tzset() before any run, since the start time is
  // expected in UTC.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("ROVANE_FAKE_TIME", "946684800", 1);  // Sat Jan 01 00:00:00 2000
    test::WriteFile(dir_ / "data/FIDO.NET", "NODE: 1\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\n");
    test::WriteFile(dir_ / "data/BBSDATA.NET", "");
  }
  // Only the fake time is taken back; TZ stays UTC for whatever test runs next in the process.
  void TearDown() override { unsetenv("ROVANE_FAKE_TIME"); }

  int Run(const std::vector<std::string>& args) {
    RunState rs;
    rs.listing.out = &out_;
    return RunMain(rs, args);
  }
  std::string data() const { return dir_ / "data"; }

  test::TempDir dir_;
  std::ostringstream out_;
};

TEST_F(DriverTest, BannerAndStartTimeComeFirst) {
  Run({"rovane"});
  const std::string head = "ROVANE! Version 1.05\nSat Jan 01 00:00:00 2000\n\nUsage";
  EXPECT_EQ(out_.str().substr(0, head.size()), head);
}

TEST_F(DriverTest, UnrecognisedCommandLinesPrintUsageAndTouchNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"rovane"},
      {"rovane", data(), "/X"},
      {"rovane", data(), "FW"},
      {"rovane", data(), "/FW", "extra"},
  };
  // The last two cases come close to a valid line: a switch without its slash, and a valid switch
  // with one argument too many.
  for (const auto& args : cases) {
    out_.str("");
    EXPECT_EQ(Run(args), 1) << args.size();
    const std::string text = out_.str();
    EXPECT_NE(text.find("Usage: rovane [--quiet] [--log FILE] <DATAPATH> [/WF | /FW | /W | /F]. "
                        "See rovane --help\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Running"), std::string::npos) << text;
  }
  // An import leaves ROVANE.DAT behind, so its absence here, after the loop, covers all four
  // command lines at once.
  EXPECT_FALSE(test::Exists(dir_ / "data/ROVANE.DAT"));
}

TEST_F(DriverTest, ModeTableChoosesPassesAndOrder) {
  struct Case {
    std::vector<std::string> sw;
    const char* line;
    const char* order;  // I = import, E = export
  };
  const Case cases[] = {
      {{}, "Running Import then Export\n", "IE"},
      {{"/WF"}, "Running Import then Export\n", "IE"},
      {{"/FW"}, "Running Export then Import\n", "EI"},
      {{"/W"}, "Running Import only\n", "I"},
      {{"/F"}, "Running Export only\n", "E"},
      // In any case.
      {{"/fw"}, "Running Export then Import\n", "EI"},
      {{"/w"}, "Running Import only\n", "I"},
      {{"/Wf"}, "Running Import then Export\n", "IE"},
  };
  for (const Case& c : cases) {
    out_.str("");
    std::vector<std::string> args = {"rovane", data()};
    args.insert(args.end(), c.sw.begin(), c.sw.end());
    EXPECT_EQ(Run(args), 0) << c.line;
    const std::string text = out_.str();
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    std::string order;
    // "Importing..." and "Exporting..." share the tail searched for, and their first letter stands
    // two bytes before it. The "Running Import then Export" line lacks the dots and is not
    // counted. Stepping pos past each hit keeps the loop from finding it again.
    for (std::size_t pos = 0; (pos = text.find("porting...\n", pos)) != std::string::npos; ++pos) {
      order += text[pos - 2];  // 'I'mporting or 'E'xporting
    }
    EXPECT_EQ(order, c.order) << text;
    EXPECT_NE(text.find("Total time: 0 Seconds\n"), std::string::npos) << text;
  }
}

// The command line's parser and the run take a switch from one table: a
// word the parser lets through as a run's switch is one the run has a
// mode for, and no other.
TEST_F(DriverTest, TheParserAndTheRunKnowTheSameSwitches) {
  for (const char* word : {"/WF", "/wf", "/FW", "/fW", "/W", "/w", "/F", "/f", "/X", "/WW", "/FF",
                           "/WFW", "FW", "/", "/F ", " /F", "-F", ""}) {
    const std::vector<std::string> args = {"rovane", data(), word};
    const bool parsed = ParseCommandLine(args).command == Command::Run;
    EXPECT_EQ(parsed, ModeOf(args) != Mode::Usage) << '"' << word << '"';
    EXPECT_EQ(parsed, WrongRunWords(args).empty()) << '"' << word << '"';
  }
  EXPECT_EQ(ModeOf({"rovane", data()}), Mode::ImportExport);
  EXPECT_EQ(ModeOf({"rovane", data(), "/fw"}), Mode::ExportImport);
  EXPECT_EQ(ModeOf({"rovane"}), Mode::Usage);
}

TEST_F(DriverTest, DataDirectoryIsFoundInAnyCase) {
  out_.str("");
  // Only "data" exists, so the file checked below can appear there only if "DATA" was resolved to
  // it.
  std::string upper = dir_.path() + "/DATA";
  EXPECT_EQ(Run({"rovane", upper, "/W"}), 0) << out_.str();
  EXPECT_TRUE(test::Exists(dir_ / "data/ROVANE.DAT")) << out_.str();
}

// A log that cannot be written is said once, on the output only, and
// the run goes on without it. (The usage line is the first thing written
// to the log of a run without a data directory.)
TEST_F(DriverTest, ALogThatCannotBeWrittenIsSaidOnceAndLeftAlone) {
  fault::FailNth(fault::Op::Write, 1);
  RunState rs;
  rs.listing.out = &out_;
  std::ostringstream err;
  rs.listing.err = &err;
  const std::string log = dir_ / "run.log";
  EXPECT_EQ(RunMain(rs, {"rovane"}, RunOptions{true, log}), 1);
  fault::Reset();
  EXPECT_TRUE(rs.listing.failed);
  const std::string text = out_.str();
  // The first line the log takes, what was wrong with the command line,
  // finds the disk full; the usage line follows.
  EXPECT_TRUE(text.starts_with("Error writing log file " + log + "\nUsage: rovane ")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  EXPECT_NE(err.str().find("rovane: " + log + ": No space left on device"), std::string::npos)
      << err.str();
}

TEST_F(DriverTest, FatalErrorEndsWithItsStatusAndSkipsTheStatistics) {
  out_.str("");
  // The path goes into the message as it was given, with the first file the run needs appended.
  std::string missing = dir_ / "nowhere";
  EXPECT_EQ(Run({"rovane", missing, "/W"}), 255);
  EXPECT_NE(out_.str().find("Can't Find " + missing + "/FIDO.NET\n"), std::string::npos)
      << out_.str();
  EXPECT_EQ(out_.str().find("Total time"), std::string::npos);
}

}  // namespace
}  // namespace rovane
