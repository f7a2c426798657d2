// The README guide's mail run (examples/mailrun.sh) as cron runs it: a
// clean run prints nothing and ends with 0; a typo in FIDO.NET prints the
// error and ends with 1; every step runs, and the worst status wins.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

const std::string kScript = std::string(ROVANE_SOURCE_DIR) + "/examples/mailrun.sh";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class MailRun : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    // The guide's site below tmp_: the board's network directory is
    // srv/bbs/net, the areas of the examples' FIDO.NET lie below srv/bbs.
    fs::create_directories(tmp_ / "srv/bbs");
    fs::copy(std::string(ROVANE_SOURCE_DIR) + "/examples/data", tmp_ / "srv/bbs/net");
    fs::copy(std::string(ROVANE_SOURCE_DIR) + "/examples/fido", tmp_ / "srv/bbs/fido",
             fs::copy_options::recursive);
    // crashmail as the script meets it: it chatters, notes what it was
    // asked to do, logs its end, and ends with CRASHMAIL_STATUS. With
    // CRASHMAIL_DAMAGED a toss finds the inbound's packets damaged, as
    // crashmail does: it renames them to .bad and says so, on its output
    // over a progress line and in its log, and ends with 0 all the same.
    WriteFile(tmp_ / "bin/crashmail", Replaced(R"(#!/bin/sh
echo "CrashMail II 1.7 started successfully!"
echo "$3" >>"@TMP@/calls"
mkdir -p "@TMP@/srv/fido/log"
log="@TMP@/srv/fido/log/crashmail.log"
if [ "$3" = TOSS ] && [ -n "$CRASHMAIL_DAMAGED" ]; then
  for f in "@TMP@/srv/fido/inbound"/*.pkt; do mv "$f" "$f.bad"; done
  printf 'Message 1      \rMessage header for msg #1 (offset 58) is short\n'
  echo '! 03-Jan-27 11:18:53 Message header for msg #1 (offset 58) is short' >>"$log"
  echo '! 03-Jan-27 11:18:53 Renaming 00000001.pkt to .bad' >>"$log"
fi
echo '- 03-Jan-27 11:18:53 CrashMail end' >>"$log"
exit "${CRASHMAIL_STATUS:-0}"
)",
                                               "@TMP@", tmp_.path()));
    chmod((tmp_ / "bin/crashmail").c_str(), 0755);
    std::string script = Replaced(ReadFile(kScript), "/srv/", tmp_ / "srv/");
    WriteFile(tmp_ / "mailrun.sh", Replaced(script, "/usr/local/bin/rovane", ROVANE_BINARY));
  }
  RunResult Run(const std::string& crashmail_status = "0", const std::string& damaged = "") {
    std::remove((tmp_ / "calls").c_str());
    return RunProgram("/bin/sh",
                      {"PATH=" + (tmp_ / "bin") + ":" + std::getenv("PATH"),
                       "CRASHMAIL_STATUS=" + crashmail_status, "CRASHMAIL_DAMAGED=" + damaged},
                      {tmp_ / "mailrun.sh"}, tmp_.path());
  }
  std::string Calls() { return Exists(tmp_ / "calls") ? ReadFile(tmp_ / "calls") : ""; }

  TempDir tmp_;
};

TEST_F(MailRun, TheReadmeShowsTheScriptOfTheExamples) {
  const std::string readme = ReadFile(std::string(ROVANE_SOURCE_DIR) + "/README.md");
  EXPECT_NE(readme.find("```\n" + ReadFile(kScript) + "```\n"), std::string::npos);
  EXPECT_NE(readme.find("MAILTO="), std::string::npos);
  for (const char* unit :
       {"rovane-mailrun.service", "rovane-mailrun.timer", "rovane-failure@.service"}) {
    const std::string text = ReadFile(std::string(ROVANE_SOURCE_DIR) + "/examples/systemd/" + unit);
    EXPECT_NE(readme.find(unit), std::string::npos) << unit;
    if (std::string(unit) == "rovane-mailrun.service") {
      EXPECT_NE(text.find("ExecStart=/srv/fido/mailrun.sh\n"), std::string::npos) << text;
      EXPECT_NE(text.find("Type=oneshot\n"), std::string::npos) << text;
    } else if (std::string(unit).ends_with(".timer")) {
      EXPECT_NE(text.find("OnCalendar="), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find("ExecStart=/srv/fido/failure-mail.sh %i\n"), std::string::npos) << text;
    }
  }
}

TEST_F(MailRun, ACleanRunPrintsNothingATypoPrintsTheErrorAndEndsWith1) {
  const RunResult clean = Run();
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.output, "");
  EXPECT_EQ(clean.errors, "");
  EXPECT_EQ(Calls(), "TOSS\nSCAN\n");
  EXPECT_FALSE(Exists(tmp_ / "srv/bbs/net/s7.NET"));  // the gateway did its work

  std::string config = ReadFile(tmp_ / "srv/bbs/net/FIDO.NET");
  config.replace(config.find("LOCAL: 1"), 8, "LOCAL 1");
  WriteFile(tmp_ / "srv/bbs/net/FIDO.NET", config);
  const RunResult typo = Run();
  EXPECT_EQ(typo.status, 1);
  EXPECT_EQ(typo.output, "Error in FIDO.NET file Line 13\nError in FIDO.NET file Line 13\n");
  const std::string net = tmp_ / "srv/bbs/net";
  EXPECT_EQ(
      typo.errors,
      "rovane: " + net +
          "/FIDO.NET line 13: \"LOCAL 1\": a colon follows LOCAL (LOCAL: <n>, "
          "the local board's WWIV node, 1..32767) (run rovane --check " +
          net +
          ")\n"
          "rovane: the import pass stops at line 13 of FIDO.NET: the areas from there on are not "
          "imported in this run; their mail waits for the next run\n"
          "rovane: the export pass stops at line 13 of FIDO.NET: no queue s7.NET waits\n"
          "mailrun: rovane ended with status 1\n");
  // The scan runs after the gateway's error all the same.
  EXPECT_EQ(Calls(), "TOSS\nSCAN\n");
}

TEST_F(MailRun, ATosserThatFailsIsShownAndItsStatusKept) {
  const RunResult r = Run("10");
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.output,
            "CrashMail II 1.7 started successfully!\nCrashMail II 1.7 started successfully!\n");
  EXPECT_EQ(r.errors,
            "mailrun: crashmail TOSS ended with status 10\n"
            "mailrun: crashmail SCAN ended with status 10\n");
  EXPECT_EQ(Calls(), "TOSS\nSCAN\n");
  EXPECT_TRUE(Exists(tmp_ / "srv/bbs/net/P1.NET"));  // the gateway ran between
}

// crashmail ends with 0 on a toss that fails: the script reads its log
// from where it ended before the run, so an error line of an earlier run
// is not told again, and tells what this toss said and the packet it
// left damaged, with status 1.
TEST_F(MailRun, CrashmailsErrorsOfThisRunAreToldThoughItEndsWith0) {
  WriteFile(tmp_ / "srv/fido/log/crashmail.log",
            "% 02-Jan-27 10:00:00 Failed to read directory \"/srv/fido/outbound\"\n");
  const RunResult clean = Run();
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.output + clean.errors, "");

  WriteFile(tmp_ / "srv/fido/inbound/00000001.pkt", "damaged");
  const RunResult r = Run("0", "yes");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output,
            "CrashMail II 1.7 started successfully!\n"
            "Message header for msg #1 (offset 58) is short\n"
            "Renaming 00000001.pkt to .bad\n");
  EXPECT_EQ(Replaced(r.errors, tmp_.path(), ""),
            "mailrun: crashmail TOSS found 00000001.pkt damaged: it is "
            "/srv/fido/inbound/00000001.pkt.bad now\n"
            "mailrun: crashmail TOSS failed, though it ended with status 0 (its log: "
            "/srv/fido/log/crashmail.log)\n");
  EXPECT_EQ(Calls(), "TOSS\nSCAN\n");
  EXPECT_FALSE(Exists(tmp_ / "srv/bbs/net/s7.NET"));  // the gateway ran all the same
}

}  // namespace
}  // namespace rovane::test
