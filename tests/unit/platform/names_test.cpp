// Names in any case: configured directories resolved component by
// component, files of the data directory found in any case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/any_case.h"
#include "platform/exists.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

namespace fsys = std::filesystem;

// Runs a test from inside `dir`, and goes back afterwards.
class WorkingDir {
 public:
  explicit WorkingDir(const std::string& dir) : old_(fsys::current_path()) {
    fsys::current_path(dir);
  }
  ~WorkingDir() { fsys::current_path(old_); }

 private:
  fsys::path old_;
};

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NamesAreCaseSensitive(t_.path())) GTEST_SKIP() << "names ignore case here";
    test::MakeDirs(t_ / "Fido/NetMail");
    test::MakeDirs(t_ / "Fido/Echo.One");
    test::WriteFile(t_ / "Data/x", "a file, not a folder");  // found first by name
    test::MakeDirs(t_ / "Data/X/Sub");
    test::MakeDirs(t_ / "Both/abc");
    test::MakeDirs(t_ / "Both/ABC");
  }
  test::TempDir t_;
};

TEST_F(NamesTest, ResolveDirMatchesEachComponentInAnyCase) {
  const std::string t = t_.path();
  const struct {
    std::string text, want;
  } cases[] = {
      {t + "/Fido/NetMail", t + "/Fido/NetMail"},
      {t + "/FIDO/NETMAIL", t + "/Fido/NetMail"},
      {t + "\\FIDO\\ECHO.ONE", t + "/Fido/Echo.One"},
      {t + "/fido/echo.one/", t + "/Fido/Echo.One"},
      {t + "/FIDO//NETMAIL", t + "/Fido/NetMail"},
      // A missing component and everything after it stay as given.
      {t + "/FIDO/MISSING/NETMAIL", t + "/Fido/MISSING/NETMAIL"},
      {t + "/NOPE/FIDO", t + "/NOPE/FIDO"},
      // Only a folder can lead on, even when a file has the name exactly.
      {t + "/DATA/x/SUB", t + "/Data/X/Sub"},
      // The exact name wins over another case of it.
      {t + "/BOTH/abc", t + "/Both/abc"},
      {t + "/BOTH/Abc", t + "/Both/ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDir(c.text), c.want) << c.text;
}

TEST_F(NamesTest, ResolveDirKeepsRelativeDirectoriesRelative) {
  WorkingDir here(t_.path());
  EXPECT_EQ(ResolveDir("FIDO\\NETMAIL"), "Fido/NetMail");
  EXPECT_EQ(ResolveDir("./fido/netmail"), "./Fido/NetMail");
  EXPECT_EQ(ResolveDir("FIDO/GONE"), "Fido/GONE");
  EXPECT_EQ(ResolveDir("Fido"), "Fido");
}

TEST_F(NamesTest, DataFilesAreFoundInAnyCase) {
  const std::string d = t_ / "wwiv";
  test::WriteFile(d + "/fido.net", "lower");
  test::WriteFile(d + "/S1.NET", "exact");
  test::WriteFile(d + "/s1.net", "other case");
  test::MakeDirs(d + "/bbsdata.net");  // a folder is no file
  const struct {
    const char* name;
    std::string want;
  } cases[] = {
      {"FIDO.NET", d + "/fido.net"},
      {"S1.NET", d + "/S1.NET"},
      {"s1.NET", d + "/S1.NET"},  // the first name in byte order
      {"BBSDATA.NET", d + "/BBSDATA.NET"},
      {"ROVANE.DAT", d + "/ROVANE.DAT"},
  };
  for (const auto& c : cases) EXPECT_EQ(DataFile(d, c.name), c.want) << c.name;
  EXPECT_EQ(FindNameInDir(d, "bbsdata.net"), std::nullopt);
  EXPECT_EQ(FindNameInDir(t_ / "missing", "FIDO.NET"), std::nullopt);
}

TEST_F(NamesTest, PathExistsForAnyKindOfEntry) {
  fsys::create_symlink(t_ / "nowhere", t_ / "dangling");
  EXPECT_TRUE(PathExists(t_ / "dangling"));
  EXPECT_TRUE(PathExists(t_ / "Fido"));
  EXPECT_FALSE(PathExists(t_ / "fido"));
  EXPECT_FALSE(FileExists(t_ / "Fido"));
  EXPECT_TRUE(FileExists(t_ / "Data/x"));
}

}  // namespace
}  // namespace rovane
