// The options a sysop tries first: --help, --version, a wrong option, and
// the installed program with its manual page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>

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
    for (const char* part : {"[--quiet] [--log FILE] <DATAPATH> [/WF | /FW | /W | /F]", "--quiet",
                             "--log FILE", "  /WF ", "  /FW ", "  /W ",
                             "  /F ", "--check <DATAPATH>", "--dump [--utf8] <FILE>...", "  255  ",
                             "  3    another run holds the data directory", "ROVANE_LOCK_WAIT"}) {
      EXPECT_TRUE(Has(r.output, part)) << opt << ": " << part << "\n" << r.output;
    }
    // Every file --dump knows by its name is in its paragraph.
    const std::size_t dump = r.output.find("  --dump ");
    ASSERT_NE(dump, std::string::npos) << r.output;
    const std::string paragraph = r.output.substr(dump, r.output.find("  -h, --help", dump) - dump);
    for (const char* name :
         {"BBSDATA.NET", "ROVANE.DAT", "ROVANE.KEY", "ROVANE.MID", "FIDO.NET"}) {
      EXPECT_TRUE(Has(paragraph, name)) << name << "\n" << paragraph;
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

TEST(ToolsOptions, WrongCommandLinesNameTheWordAndPrintTheUsageLine) {
  TempDir tmp;
  MakeDirs(tmp / "data");
  struct Case {
    std::vector<std::string> args;
    std::string wrong;  // said on standard error before the usage line
  };
  const Case cases[] = {
      {{}, "no data directory given"},
      // No such option, or one with words it does not take.
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-V"}, "unknown option \"-V\""},
      {{"-x", "data"}, "unknown option \"-x\""},
      {{"--check"}, "--check needs the data directory"},
      {{"--check", "a", "b"}, "\"b\" after a is one word too many"},
      {{"--dump"}, "--dump needs a file to show"},
      {{"--dump", "--utf8"}, "--dump --utf8 needs a file to show"},
      {{"--version", "extra"}, "\"extra\" after --version is one word too many"},
      {{"--help", "extra"}, "\"extra\" after --help is one word too many"},
      {{"-h", "data"}, "\"data\" after -h is one word too many"},
      // A switch where the data directory belongs.
      {{"/X"}, "\"/X\" is a switch where the data directory belongs"},
      {{"/wf"}, "\"/wf\" is a switch where the data directory belongs"},
      {{"-q", "/F"}, "\"/F\" is a switch where the data directory belongs"},
      // A second word that is no switch, a word after the switch, an
      // option after the data directory.
      {{"data", "bogus"}, "\"bogus\" is no switch (/WF, /FW, /W or /F)"},
      {{"data", "/WF", "/W"}, "\"/W\" after /WF is one word too many"},
      {{"data", "--quiet"}, "\"--quiet\": options go before the data directory"},
      // A run's options without their words or without a data directory.
      {{"--quiet"}, "no data directory given"},
      {{"--log"}, "--log needs the log file's name"},
      {{"--log", "x.log"}, "no data directory given"},
      {{"-q", "--log"}, "--log needs the log file's name"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string>& args = c.args;
    std::string what = args.empty() ? "(none)" : args[0];
    if (args.size() > 1) what += " " + args[1];
    const RunResult r = RunRovane(args, tmp.path());
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(r.errors, "rovane: " + c.wrong + "\n") << what;
    const std::string usage = "Usage: " + std::string(ROVANE_BINARY) +
                              " [--quiet] [--log FILE] <DATAPATH> [/WF | /FW | /W | /F]. See " +
                              ROVANE_BINARY + " --help\n";
    EXPECT_TRUE(r.output.ends_with(usage)) << what << ":\n" << r.output;
    EXPECT_FALSE(Has(r.output, "Can't Find")) << what << ":\n" << r.output;
    EXPECT_FALSE(Has(r.output, "Running")) << what << ":\n" << r.output;
  }
  EXPECT_EQ(NamesIn(tmp / "data"), std::set<std::string>{});
  // A run's log, when named, gets the usage error too, with what was wrong.
  const std::string log = ReadFile(tmp / "x.log");
  EXPECT_TRUE(Has(log, " [E] Usage: ")) << log;
  EXPECT_TRUE(Has(log, " [E] rovane: no data directory given\n")) << log;
}

TEST(ToolsOptions, OptionsGoBeforeTheDataDirectoryAndSwitchesInAnyCase) {
  TempDir tmp;
  WriteFile(tmp / "data/FIDO.NET", "NODE: 1\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\n");
  WriteFile(tmp / "data/BBSDATA.NET", "");
  const RunResult quiet = RunRovane({"-q", "--log", "run.log", "data", "/fw"}, tmp.path());
  EXPECT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output, "");
  EXPECT_TRUE(Has(ReadFile(tmp / "run.log"), "Running Export then Import\n"));
  const RunResult equals = RunRovane({"--log=eq.log", "--quiet", "data", "/w"}, tmp.path());
  EXPECT_EQ(equals.status, 0) << equals.output;
  EXPECT_TRUE(Has(ReadFile(tmp / "eq.log"), "Running Import only\n"));
}

// Every file and folder below `dir` ("bin/" for a folder), with a file's
// bytes.
std::map<std::string, std::string> Tree(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  if (!std::filesystem::exists(dir)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = std::filesystem::relative(e.path(), dir).string();
    if (e.is_directory()) {
      out[name + "/"] = "";
    } else {
      out[name] = ReadFile(e.path().string());
    }
  }
  return out;
}

RunResult Install(const TempDir& dest, const std::string& prefix) {
  return RunProgram(ROVANE_CMAKE, {"DESTDIR=" + dest.path()},
                    {"--install", ROVANE_BUILD_DIR, "--prefix", prefix}, dest.path());
}

RunResult Uninstall(const TempDir& dest, const std::string& prefix) {
  return RunProgram("make", {"MAKEFLAGS=", "MAKELEVEL="},
                    {"-s", "-C", ROVANE_SOURCE_DIR, "uninstall", "PREFIX=" + prefix,
                     "DESTDIR=" + dest.path()},
                    dest.path());
}

TEST(ToolsOptions, InstallPutsTheProgramAndItsManualPageUnderDestdir) {
  TempDir dest;
  const RunResult r = Install(dest, "/usr/local");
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

// Two prefixes, one uninstalled: the other stays whole, and of the first
// nothing is left but what was there before (a folder, another program).
TEST(ToolsOptions, UninstallRemovesOnePrefixsInstallAndLeavesTheOther) {
  TempDir dest;
  std::filesystem::create_directories(dest / "usr/local/share");
  WriteFile(dest / "usr/local/bin/other", "another program\n");
  const std::map<std::string, std::string> before = Tree(dest / "usr/local");
  ASSERT_EQ(Install(dest, "/usr/local").status, 0);
  ASSERT_EQ(Install(dest, "/opt/rovane").status, 0);
  // Installed again over itself: the manifest still knows what it made.
  ASSERT_EQ(Install(dest, "/usr/local").status, 0);
  EXPECT_EQ(ReadFile(dest / "usr/local/share/rovane/install_manifest.txt"),
            "file /usr/local/bin/rovane\n"
            "file /usr/local/share/man/man1/rovane.1\n"
            "file /usr/local/share/rovane/install_manifest.txt\n"
            "dir /usr/local/share/man/man1\n"
            "dir /usr/local/share/man\n"
            "dir /usr/local/share/rovane\n");
  const std::map<std::string, std::string> other = Tree(dest / "opt");
  EXPECT_EQ(other.size(), 9u);  // opt/rovane: the program, the page, the manifest, 6 folders

  const RunResult r = Uninstall(dest, "/usr/local");
  EXPECT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_EQ(Tree(dest / "usr/local"), before);
  EXPECT_EQ(Tree(dest / "opt"), other);
  EXPECT_EQ(RunProgram(dest / "opt/rovane/bin/rovane", {}, {"--version"}, dest.path()).output,
            "rovane 1.05\n");

  // Nothing left to uninstall: said, and a failure.
  const RunResult again = Uninstall(dest, "/usr/local");
  EXPECT_NE(again.status, 0);
  EXPECT_TRUE(Has(again.errors, "/usr/local/share/rovane/install_manifest.txt is\n  missing"))
      << again.errors;
  EXPECT_EQ(Tree(dest / "opt"), other);
  // The other prefix uninstalls down to nothing: every folder was its own.
  EXPECT_EQ(Uninstall(dest, "/opt/rovane").status, 0);
  EXPECT_FALSE(std::filesystem::exists(dest / "opt"));
}

}  // namespace
}  // namespace rovane::test
