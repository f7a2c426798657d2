// Runs from cron: --quiet prints only what is wrong, and the log file
// (LOGFILE:, LOGLEVEL:, --log) gets the listing with time stamps, opened
// once per run so that logrotate can move it between runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The process id a log line carries after its time stamp; 0 when the
// line has no stamp, id and severity letter.
long PidOf(const std::string& line) {
  if (!line.starts_with(kStamp + "[")) return 0;
  const std::size_t end = line.find("] [", kStamp.size());
  if (end == std::string::npos || line.size() < end + 5 || line[end + 4] != ']') return 0;
  if (std::string("EWI").find(line[end + 3]) == std::string::npos) return 0;
  return std::strtol(line.c_str() + kStamp.size() + 1, nullptr, 10);
}

// The lines of a log without their stamps and process ids, each from its
// severity letter on ("[I] Mail:"); each must carry them.
std::vector<std::string> Unstamped(const std::string& log) {
  std::vector<std::string> lines;
  for (const std::string& l : Lines(log)) {
    EXPECT_GT(PidOf(l), 0) << l;
    const std::size_t at = l.find("] [", kStamp.size());
    lines.push_back(at == std::string::npos ? l : l.substr(at + 2));
  }
  return lines;
}

// The process ids of a log's lines, in order, each once.
std::vector<long> Pids(const std::string& log) {
  std::vector<long> pids;
  for (const std::string& l : Lines(log)) {
    if (pids.empty() || pids.back() != PidOf(l)) pids.push_back(PidOf(l));
  }
  return pids;
}

std::vector<std::string> NonEmpty(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& l : Lines(text)) {
    if (!l.empty()) lines.push_back(l);
  }
  return lines;
}

// A clean run's log: its listing lines, each of severity I, and the run's
// status.
std::vector<std::string> CleanLog(const std::string& listing) {
  std::vector<std::string> lines;
  for (const std::string& l : NonEmpty(listing)) lines.push_back("[I] " + l);
  lines.push_back("[I] rovane ended with status 0");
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
  WriteFile(At("data/s7.NET"), ReadFile(std::string(ROVANE_SOURCE_DIR) + "/examples/data/s7.NET"));
  const RunResult typo = Rovane({"-q", "data"});
  EXPECT_EQ(typo.status, 1);
  // The listing's line once per pass: each pass reads FIDO.NET and stops
  // at the line. Standard error says, once, what is wrong, where, what to
  // do, and what each pass leaves.
  EXPECT_EQ(typo.output, "Error in FIDO.NET file Line 13\nError in FIDO.NET file Line 13\n");
  EXPECT_EQ(typo.errors,
            "rovane: data/FIDO.NET line 13: \"LOCAL 1\": a colon follows LOCAL (LOCAL: <n>, the "
            "local board's WWIV node, 1..32767) (run rovane --check data)\n"
            "rovane: the import pass stops at line 13 of FIDO.NET: the areas from there on are not "
            "imported in this run; their mail waits for the next run\n"
            "rovane: the export pass stops at line 13 of FIDO.NET: the queue s7.NET is kept for "
            "the next run\n");
  EXPECT_TRUE(Exists(At("data/s7.NET")));
}

TEST_F(QuietLogRun, AnAddressTypoStopsThePassAndTextAfterABlankIsWarnedOnce) {
  std::string text = config_;
  text.replace(text.find("FNET: 100"), 9, "FNET: 1O0");  // letter O
  Config(text);
  const RunResult r = Rovane({"-q", "--log", At("run.log"), "data"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error in FIDO.NET file Line 17\nError in FIDO.NET file Line 17\n");
  EXPECT_TRUE(r.errors.starts_with(
      "rovane: data/FIDO.NET line 17: \"FNET: 1O0\": the number 1 is followed directly by "
      "\"O0\" (FNET: <n>, the gateway's FidoNet net) (run rovane --check data)\n"))
      << r.errors;
  // Nothing went out under a wrong address: the queue waits, nothing came in.
  EXPECT_FALSE(Exists(At("fido/netmail/5.msg")));
  EXPECT_FALSE(Exists(At("data/P1.NET")));
  EXPECT_TRUE(Exists(At("data/s7.NET")));

  // Text after the number and a blank is read as it always was, and
  // warned of once in the run, though both passes read the line.
  text = config_;
  text.replace(text.find("FNET: 100"), 9, "FNET: 100 x");
  Config(text);
  std::filesystem::remove(At("run.log"));
  const RunResult w = Rovane({"-q", "--log", At("run.log"), "data"});
  EXPECT_EQ(w.status, 1);
  const std::string warning =
      "Warning in FIDO.NET file Line 17: \"FNET: 100 x\" reads as FNET: 100 (the text after the "
      "number, \" x\", is not read)\n";
  EXPECT_EQ(w.output, warning);
  EXPECT_EQ(w.errors, "");
  const std::vector<std::string> log = Unstamped(ReadFile(At("run.log")));
  EXPECT_EQ(std::count(log.begin(), log.end(), "[W] " + NonEmpty(warning)[0]), 1);
  EXPECT_EQ(log.back(), "[I] rovane ended with status 1");
  EXPECT_TRUE(ReadFile(At("fido/netmail/5.msg")).find("\x01INTL 2:240/500 1:100/5\r") !=
              std::string::npos);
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
  // LOGFILE: stands below every entry, then the run's status.
  EXPECT_EQ(Unstamped(ReadFile(At("log/Rovane.log"))), CleanLog(first.output));

  // logrotate moves the file away between runs; the next run starts a new one.
  std::filesystem::rename(At("log/Rovane.log"), At("log/Rovane.log.1"));
  const RunResult second = Rovane({"data"});
  ASSERT_EQ(second.status, 0);
  const RunResult third = Rovane({"data"});
  EXPECT_EQ(Unstamped(ReadFile(At("log/Rovane.log.1"))), CleanLog(first.output));
  std::vector<std::string> both = CleanLog(second.output);
  for (const std::string& l : CleanLog(third.output)) both.push_back(l);
  const std::string log = ReadFile(At("log/Rovane.log"));
  EXPECT_EQ(Unstamped(log), both);
  // Each run's lines carry its own process id.
  const std::vector<long> pids = Pids(log);
  ASSERT_EQ(pids.size(), 2u) << log;
  EXPECT_NE(pids[0], pids[1]);
}

TEST_F(QuietLogRun, LevelsKeepErrorsTotalsOrEveryLine) {
  const std::string kTold =
      "[E] rovane: data/FIDO.NET line 14: \"LOCAL 1\": a colon follows LOCAL (LOCAL: <n>, the "
      "local board's WWIV node, 1..32767) (run rovane --check data)";
  const std::string kImportStops =
      "[I] rovane: the import pass stops at line 14 of FIDO.NET: the areas from there on are not "
      "imported in this run; their mail waits for the next run";
  const std::string kExportStops =
      "[I] rovane: the export pass stops at line 14 of FIDO.NET: the queue s7.NET is kept for the "
      "next run";
  struct Case {
    const char* level;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"1",
       {"[E] Error in FIDO.NET file Line 14", kTold, kImportStops,
        "[E] Error in FIDO.NET file Line 14", kExportStops, "[I] rovane ended with status 1"}},
      {"2",
       {"[I] ROVANE! Version 1.05", "[I] Sat Jan 01 00:00:00 2000",
        "[I] Running Import then Export", "[I] Importing...", "[E] Error in FIDO.NET file Line 14",
        kTold, kImportStops, "[I] Exporting...", "[E] Error in FIDO.NET file Line 14", kExportStops,
        "[I] Total time: 0 Seconds", "[I] rovane ended with status 1"}},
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
  const std::vector<std::string> lines = Unstamped(log);
  const auto mail = std::find(lines.begin(), lines.end(), "[I] Mail:");
  ASSERT_NE(mail, lines.end()) << log;
  ASSERT_NE(mail + 1, lines.end()) << log;
  EXPECT_EQ(mail[1], "[I] 2 Messages, 149 Bytes") << log;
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
  const std::vector<std::string> want = {"[E] Can't find directory fido/TECH", "[E] " + reason};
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
  EXPECT_EQ(log.front(), "[I] ROVANE! Version 1.05");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back(), "[I] rovane ended with status 255");
  EXPECT_EQ(log[log.size() - 2], "[E] " + r.output.substr(0, r.output.size() - 1)) << r.output;
  EXPECT_NE(log[log.size() - 2].find("Can't find"), std::string::npos) << log.back();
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
