// The README's Layout names every folder of the sources and the tests, so
// that a newcomer finds any rule's file from it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace rovane::test {
namespace {

TEST(ReadmeLayout, NamesEveryFolderOfTheSourcesAndTheTests) {
  const std::filesystem::path top(ROVANE_SOURCE_DIR);
  const std::string readme = ReadFile((top / "README.md").string());
  const std::size_t at = readme.find("\n## Layout\n");
  ASSERT_NE(at, std::string::npos);
  const std::string layout = readme.substr(at, readme.find("\n## ", at + 1) - at);
  std::size_t seen = 0;
  for (const char* parent : {"src", "tests"}) {
    for (const auto& e : std::filesystem::directory_iterator(top / parent)) {
      if (!e.is_directory()) continue;
      const std::string folder = std::string(parent) + "/" + e.path().filename().string();
      EXPECT_NE(layout.find("`" + folder), std::string::npos) << folder;
      ++seen;
    }
  }
  EXPECT_GE(seen, 10u);
}

}  // namespace
}  // namespace rovane::test
