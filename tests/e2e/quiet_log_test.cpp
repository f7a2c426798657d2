// Runs from cron: --quiet prints only what is wrong, and the log file
// (LOGFILE:, LOGLEVEL:, --log) gets the listing with time stamps, opened
// once per run so that logrotate can move it between runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

constexpr unsigned long kNow = 946684800;  // 2000-01-01 00:00:00 UTC
const std::string kStamp = "2000-01-01 00:00:00 ";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The lines of a log without their stamps; each must carry kStamp.
std::vector<std::string> Unstamped(const std::string& log) {
  std::vector<std::string> lines;
  for (const std::string& l : Lines(log)) {
    EXPECT_TRUE(l.starts_with(kStamp)) << l;
    lines.push_back(l.substr(std::min(l.size(), kStamp.size())));
  }
  return lines;
}

std::vector<std::string> NonEmpty(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& l : Lines(text)) {
    if (!l.empty()) lines.push_back(l);
  }
  return lines;
}

class QuietLogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(ROVANE_SOURCE_DIR) + "/examples", tmp_.path(),
                          std::filesystem::copy_options::recursive);
    config_ = ReadFile(tmp_ / "data/FIDO.NET");
  }
  RunResult Rovane(const std::vector<std::string>& args) {
    return RunRovane(args, tmp_.path(), kNow);
  }
  void Config(const std::string& text) { WriteFile(tmp_ / "data/FIDO.NET", text); }
  // The examples' FIDO.NET with a typo on the line after NODE: ("LOCAL 1").
  void ConfigWithTypo(const std::string& extra = "") {
    std::string text = config_;
    text.replace(text.find("LOCAL: 1"), 8, "LOCAL 1");
    Config(extra + text);
  }
  std::string At(const std::string& rel) const { return tmp_ / rel; }

  TempDir tmp_;
  std::string config_;
};

TEST_F(QuietLogRun, QuietCleanRunPrintsNothingAndATypoPrintsTheErrorAndEnds1) {
  const RunResult clean = Rovane({"--quiet", "data"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.output, "");
  EXPECT_EQ(clean.errors, "");
  // It did its work all the same.
  EXPECT_TRUE(Exists(At("data/P1.NET")));
  EXPECT_FALSE(Exists(At("data/s7.NET")));

  ConfigWithTypo();
  const RunResult typo = Rovane({"-q", "data"});
  EXPECT_EQ(typo.status, 1);
  // One line per pass: each pass reads FIDO.NET and stops at the line.
  EXPECT_EQ(typo.output, "Error in FIDO.NET file Line 13\nError in FIDO.NET file Line 13\n");
}

TEST_F(QuietLogRun, ANumberReadInPartIsWarnedOncePerPassAndTheRunGoesOn) {
  std::string text = config_;
  text.replace(text.find("FNET: 100"), 9, "FNET: 1O0");  // letter O
  Config(text);
  const RunResult r = Rovane({"-q", "--log", At("run.log"), "data"});
  EXPECT_EQ(r.status, 1);
  const std::string warning =
      "Warning in FIDO.NET file Line 17: \"FNET: 1O0\" reads as FNET: 1 (the text after the "
      "number, \"O0\", is not read)\n";
  EXPECT_EQ(r.output, warning + warning);
  const std::vector<std::string> log = Unstamped(ReadFile(At("run.log")));
  EXPECT_EQ(std::count(log.begin(), log.end(), NonEmpty(warning)[0]), 2);
  // The run read the number as it always has: the netmail went out as 1:1/5.
  EXPECT_TRUE(ReadFile(At("fido/netmail/5.msg")).find("\x01INTL 2:240/500 1:1/5\r") !=
              std::string::npos);
  EXPECT_TRUE(Exists(At("data/P1.NET")));
  EXPECT_FALSE(Exists(At("data/s7.NET")));
}

TEST_F(QuietLogRun, TheListingWithoutTheOptionsStaysAsItIs) {
  TempDir other;
  std::filesystem::copy(std::string(ROVANE_SOURCE_DIR) + "/examples", other.path(),
                        std::filesystem::copy_options::recursive);
  const RunResult plain = RunRovane({"data"}, other.path(), kNow);
  const RunResult logged = Rovane({"--log", At("run.log"), "data"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(logged.status, 0);
  EXPECT_EQ(logged.output, plain.output);
  EXPECT_TRUE(plain.output.starts_with("ROVANE! Version 1.05\n")) << plain.output;
}

TEST_F(QuietLogRun, TheLogHasEveryLineStampedAndIsAppendedToOncePerRun) {
  Config(config_ + "LOGFILE: " + At("log/Rovane.log") + "\n");
  std::filesystem::create_directory(At("log"));
  const RunResult first = Rovane({"data"});
  ASSERT_EQ(first.status, 0) << first.output;
  // Every line of the listing but the empty ones, the banner first, though
  // LOGFILE: stands below every entry.
  EXPECT_EQ(Unstamped(ReadFile(At("log/Rovane.log"))), NonEmpty(first.output));

  // logrotate moves the file away between runs; the next run starts a new one.
  std::filesystem::rename(At("log/Rovane.log"), At("log/Rovane.log.1"));
  const RunResult second = Rovane({"data"});
  ASSERT_EQ(second.status, 0);
  const RunResult third = Rovane({"data"});
  EXPECT_EQ(Unstamped(ReadFile(At("log/Rovane.log.1"))), NonEmpty(first.output));
  std::vector<std::string> both = NonEmpty(second.output);
  for (const std::string& l : NonEmpty(third.output)) both.push_back(l);
  EXPECT_EQ(Unstamped(ReadFile(At("log/Rovane.log"))), both);
}

TEST_F(QuietLogRun, LevelsKeepErrorsTotalsOrEveryLine) {
  struct Case {
    const char* level;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"1", {"Error in FIDO.NET file Line 14", "Error in FIDO.NET file Line 14"}},
      {"2",
       {"ROVANE! Version 1.05", "Sat Jan 01 00:00:00 2000", "Running Import then Export",
        "Importing...", "Error in FIDO.NET file Line 14", "Exporting...",
        "Error in FIDO.NET file Line 14", "Total time: 0 Seconds"}},
  };
  for (const Case& c : cases) {
    ConfigWithTypo(std::string("LOGLEVEL: ") + c.level + "\n");
    const RunResult r = Rovane({"--log", "level.log", "data"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(Unstamped(ReadFile(At("level.log"))), c.want) << c.level;
    std::filesystem::remove(At("level.log"));
  }
  // Level 2 keeps each area's heading and count, not its messages.
  Config("LOGLEVEL: 2\n" + config_);
  ASSERT_EQ(Rovane({"--log", "level.log", "data"}).status, 0);
  const std::string log = ReadFile(At("level.log"));
  EXPECT_NE(log.find(kStamp + "Mail:\n" + kStamp + "2 Messages, 149 Bytes\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("Joe User"), std::string::npos) << log;
}

// A system's reason is an error's: a log of errors alone keeps it beside
// the line it explains, in the order they were said.
TEST_F(QuietLogRun, ALogOfErrorsAloneKeepsTheSystemsReasons) {
  Config("LOGLEVEL: 1\n" + config_);
  std::filesystem::remove_all(At("fido/tech"));
  const RunResult r = Rovane({"--log", "errors.log", "data"});
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string reason = "rovane: fido/TECH: No such file or directory";
  EXPECT_NE(r.errors.find(reason + "\n"), std::string::npos) << r.errors;
  const std::vector<std::string> log = Unstamped(ReadFile(At("errors.log")));
  const std::vector<std::string> want = {"Can't find directory fido/TECH", reason};
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 2), want);
}

TEST_F(QuietLogRun, TheCommandLinesLogWinsAndAFatalEndIsLoggedToo) {
  Config(config_ + "LOGFILE: config.log\n");
  std::filesystem::remove(At("data/BBSDATA.NET"));
  const RunResult r = Rovane({"-q", "--log", "option.log", "data", "/F"});
  EXPECT_EQ(r.status, 255);
  EXPECT_FALSE(Exists(At("config.log")));
  const std::vector<std::string> log = Unstamped(ReadFile(At("option.log")));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "ROVANE! Version 1.05");
  EXPECT_EQ(log.back(), r.output.substr(0, r.output.size() - 1)) << r.output;
  EXPECT_NE(log.back().find("Can't find"), std::string::npos) << log.back();
}

TEST_F(QuietLogRun, ALogThatCannotBeOpenedIsSaidAndTheRunGoesOn) {
  Config(config_ + "LOGFILE: " + At("no/such/dir/rovane.log") + "\n");
  const RunResult r = Rovane({"data"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Sat Jan 01 00:00:00 2000\n\nCan't open log file " +
                          At("no/such/dir/rovane.log") + "\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.errors.find("No such file or directory"), std::string::npos) << r.errors;
  EXPECT_NE(r.output.find("Total time: "), std::string::npos);
  EXPECT_TRUE(Exists(At("data/P1.NET")));
  // A log that is not an ordinary file is refused, not written through,
  // and the reason says what it is.
  ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0644), 0);
  using Refused = std::pair<std::string, const char*>;
  for (const auto& [path, reason] : {Refused{At("data"), "Is a directory"},
                                     {"/dev/full", "not a regular file"},
                                     {At("fifo"), "not a regular file"}}) {
    const RunResult r = Rovane({"-q", "--log", path, "data"});
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_EQ(r.output, "Can't open log file " + path + "\n");
    EXPECT_EQ(r.errors, "rovane: " + path + ": " + reason + "\n");
  }
}

}  // namespace
}  // namespace rovane::test
