// The options a sysop tries first: --help, --version, a wrong option, and
// the installed program with its manual page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ToolsOptions, HelpAndVersionSayWhatTheyShould) {
  TempDir tmp;
  for (const char* opt : {"--help", "-h"}) {
    const RunResult r = RunRovane({opt}, tmp.path());
    EXPECT_EQ(r.status, 0) << opt;
    for (const char* part : {"<DATAPATH> [/WF | /FW | /W | /F]", "  /WF ", "  /FW ", "  /W ",
                             "  /F ", "--check <DATAPATH>", "--dump <FILE>...", "  255  ",
                             "  3    another run holds the data directory", "ROVANE_LOCK_WAIT"}) {
      EXPECT_TRUE(Has(r.output, part)) << opt << ": " << part << "\n" << r.output;
    }
  }
  const RunResult v = RunRovane({"--version"}, tmp.path());
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.output, "rovane 1.05\n");
  // Output that cannot be written (a full disk) is a failure, and said.
  const RunResult full = RunProgram("/bin/sh", {}, {"-c", "exec \"$0\" --version >/dev/full", ROVANE_BINARY},
                                    tmp.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(Has(full.errors, "the output could not be written")) << full.errors;
}

TEST(ToolsOptions, WrongOptionsPrintTheUsageLine) {
  TempDir tmp;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--check"}, {"--check", "a", "b"}, {"--dump"}}) {
    const RunResult r = RunRovane(args, tmp.path());
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_TRUE(Has(r.output, "Usage: ")) << r.output;
    EXPECT_TRUE(Has(r.output, " --help for every option.\n")) << r.output;
    EXPECT_FALSE(Has(r.output, "Can't Find")) << r.output;
  }
}

TEST(ToolsOptions, InstallPutsTheProgramAndItsManualPageUnderDestdir) {
  TempDir dest;
  const RunResult r =
      RunProgram(ROVANE_CMAKE, {"DESTDIR=" + dest.path()},
                 {"--install", ROVANE_BUILD_DIR, "--prefix", "/usr/local"}, dest.path());
  ASSERT_EQ(r.status, 0) << r.output << r.errors;
  struct stat st;
  ASSERT_EQ(stat((dest / "usr/local/bin/rovane").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  const std::string page = ReadFile(dest / "usr/local/share/man/man1/rovane.1");
  EXPECT_TRUE(Has(page, ".TH ROVANE 1")) << page.substr(0, 200);
  // The page's version is the program's, filled in by the build.
  EXPECT_TRUE(Has(page, "\"rovane 1.05\" \"User Commands\"")) << page.substr(0, 200);
  EXPECT_TRUE(Has(page, "ROVANE! Version 1.05\n"));
  EXPECT_FALSE(Has(page, "@PROJECT_VERSION@"));
  EXPECT_EQ(RunProgram(dest / "usr/local/bin/rovane", {}, {"--version"}, dest.path()).output,
            "rovane 1.05\n");
}

}  // namespace
}  // namespace rovane::test
