// The systemd units of examples/systemd: systemd-analyze verify finds no
// fault in them, the mail run's OnFailure= names the failure unit that
// is there, and its script sends the sysop one mail with the failed
// unit's name and its log of that run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

const std::string kUnits = std::string(ROVANE_SOURCE_DIR) + "/examples/systemd/";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void WriteScript(const std::string& path, const std::string& text) {
  WriteFile(path, text);
  chmod(path.c_str(), 0755);
}

TEST(SystemdUnits, VerifyFindsNoFaultAndOnFailureNamesTheFailureUnit) {
  const std::string service = ReadFile(kUnits + "rovane-mailrun.service");
  EXPECT_NE(service.find("\nOnFailure=rovane-failure@%n.service\n"), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(kUnits + "rovane-failure@.service"));

  TempDir tmp;
  if (RunProgram("/bin/sh", {}, {"-c", "command -v systemd-analyze"}, tmp.path()).status != 0) {
    GTEST_SKIP() << "systemd-analyze is not installed (Debian: systemd): the units were not "
                    "verified";
  }
  // The units with their /srv paths below tmp, where the scripts they
  // start are, since verify checks that each command can be run.
  const std::string srv = tmp / "srv/";
  std::filesystem::create_directories(tmp / "units");
  std::filesystem::create_directories(tmp / "srv/bbs");
  for (const char* unit :
       {"rovane-mailrun.service", "rovane-mailrun.timer", "rovane-failure@.service"}) {
    WriteFile(tmp / (std::string("units/") + unit), Replaced(ReadFile(kUnits + unit), "/srv/", srv));
  }
  WriteScript(tmp / "srv/fido/mailrun.sh", "#!/bin/sh\n");
  WriteScript(tmp / "srv/fido/failure-mail.sh", "#!/bin/sh\n");
  const RunResult r = RunProgram(
      "systemd-analyze", {},
      {"verify", "--man=no", tmp / "units/rovane-mailrun.service",
       tmp / "units/rovane-mailrun.timer",
       tmp / "units/rovane-failure@rovane-mailrun.service.service"},
      tmp / "units");
  EXPECT_EQ(r.status, 0) << r.output << r.errors;
  // verify ends with 0 on a key it does not know; it says so, though.
  EXPECT_EQ(r.output + r.errors, "");
}

class FailureMail : public ::testing::Test {
 protected:
  void SetUp() override {
    // systemctl and journalctl as systemd answers for a failed run, and a
    // sendmail that keeps what it is given.
    WriteScript(tmp_ / "bin/systemctl",
                "#!/bin/sh\ncase \"$*\" in\n"
                "  *InvocationID*) echo 8f0c2a;;\n"
                "  *Result*) echo exit-code;;\n"
                "esac\n");
    WriteScript(tmp_ / "bin/journalctl",
                "#!/bin/sh\necho \"$*\" >>\"" + (tmp_ / "journalctl.calls") + "\"\n"
                "case \"$*\" in *8f0c2a*)\n"
                "  echo '2027-01-03T11:30:00+0000 bbs mailrun.sh[42]: Error in FIDO.NET file Line 4'\n"
                "  echo '2027-01-03T11:30:00+0000 bbs systemd[1]: rovane-mailrun.service: Failed "
                "with result '\\''exit-code'\\''.'\n"
                "esac\n");
    WriteScript(tmp_ / "bin/sendmail",
                "#!/bin/sh\necho \"$*\" >>\"" + (tmp_ / "sendmail.calls") + "\"\n"
                "cat >>\"" + (tmp_ / "sendmail.mail") + "\"\nexit \"${SENDMAIL_STATUS:-0}\"\n");
  }
  RunResult Run(const std::string& sendmail_status = "0") {
    return RunProgram("/bin/sh",
                      {"PATH=" + (tmp_ / "bin") + ":" + std::getenv("PATH"),
                       "MAILTO=sysop@example.org", "SENDMAIL_STATUS=" + sendmail_status},
                      {kUnits + "failure-mail.sh", "rovane-mailrun.service"}, tmp_.path());
  }
  TempDir tmp_;
};

TEST_F(FailureMail, SendsOneMailWithTheUnitsNameAndItsLogOfTheFailedRun) {
  const RunResult r = Run();
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output + r.errors, "");
  EXPECT_EQ(ReadFile(tmp_ / "sendmail.calls"), "-oi -t\n");
  // The failed run's lines, by its invocation id.
  EXPECT_EQ(ReadFile(tmp_ / "journalctl.calls"),
            "--no-pager --quiet --output=short-iso _SYSTEMD_INVOCATION_ID=8f0c2a + "
            "INVOCATION_ID=8f0c2a\n");
  utsname host{};
  ASSERT_EQ(uname(&host), 0);
  const std::string name = host.nodename;
  EXPECT_EQ(ReadFile(tmp_ / "sendmail.mail"),
            "To: sysop@example.org\n"
            "Subject: rovane-mailrun.service failed on " + name + "\n"
            "Auto-Submitted: auto-generated\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=UTF-8\n"
            "\n"
            "rovane-mailrun.service failed on " + name + " (result: exit-code). Its log of "
            "that run:\n"
            "\n"
            "2027-01-03T11:30:00+0000 bbs mailrun.sh[42]: Error in FIDO.NET file Line 4\n"
            "2027-01-03T11:30:00+0000 bbs systemd[1]: rovane-mailrun.service: Failed with "
            "result 'exit-code'.\n"
            "\n"
            "The runs before it: journalctl -u rovane-mailrun.service\n");
}

TEST_F(FailureMail, AMailThatCannotBeSentIsSaidAndFails) {
  const RunResult r = Run("75");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "failure-mail: " + (tmp_ / "bin/sendmail") +
                          " could not send the mail about rovane-mailrun.service to "
                          "sysop@example.org (status 75)\n");
}

}  // namespace
}  // namespace rovane::test
