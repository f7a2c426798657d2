// The README is the newcomer's page (what it is, the two commands, the
// command line, a first setup); the reference lives in docs/, every link
// between them leads somewhere, and the Layout of docs/development.md
// names every folder of the sources and the tests and every file of src/
// in its folder's row, so that a newcomer finds any rule's file from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "support/temp_dir.h"

namespace rovane::test {
namespace {

const std::filesystem::path kTop(ROVANE_SOURCE_DIR);

// The "## " headings of a Markdown file, outside its ``` blocks.
std::vector<std::string> Headings(const std::string& text, const std::string& mark) {
  std::vector<std::string> out;
  std::istringstream in(text);
  bool in_block = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("```")) in_block = !in_block;
    if (!in_block && line.starts_with(mark)) out.push_back(line.substr(mark.size()));
  }
  return out;
}

// A heading's anchor as the Markdown renderers make it: lower case,
// blanks as '-', other punctuation dropped.
std::string Anchor(const std::string& heading) {
  std::string out;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (c == ' ') {
      out += '-';
    }
  }
  return out;
}

std::set<std::string> Anchors(const std::filesystem::path& file) {
  std::set<std::string> out;
  for (const char* mark : {"# ", "## ", "### "}) {
    for (const std::string& h : Headings(ReadFile(file.string()), mark)) out.insert(Anchor(h));
  }
  return out;
}

// The "## Layout" section of `doc`; empty when it has none.
std::string LayoutOf(const std::string& doc) {
  const std::size_t at = doc.find("\n## Layout\n");
  if (at == std::string::npos) return {};
  return doc.substr(at, doc.find("\n## ", at + 1) - at);
}

TEST(ReadmeLayout, TheReadmeIsTheNewcomersPageAndTheReferenceIsInDocs) {
  const std::string readme = ReadFile((kTop / "README.md").string());
  EXPECT_EQ(Headings(readme, "## "),
            (std::vector<std::string>{"The two commands", "Command line", "Setting up"}));
  const std::set<std::string> reference = Anchors(kTop / "docs/reference.md");
  for (const char* part : {"command-line", "exit-statuses", "one-run-at-a-time",
                           "no-mail-is-lost", "fidonet", "files", "character-sets",
                           "the-listing"}) {
    EXPECT_TRUE(reference.contains(part)) << "docs/reference.md lacks " << part;
  }
  EXPECT_TRUE(Anchors(kTop / "docs/wwiv5.md").contains("who-hosts-a-sub"));
  for (const char* doc : {"docs/reference.md", "docs/wwiv5.md", "docs/durability.md",
                          "docs/development.md"}) {
    EXPECT_NE(readme.find(std::string("](") + doc + ")"), std::string::npos) << doc;
  }
}

TEST(ReadmeLayout, EveryLinkLeadsToAFileAndAHeadingThatExist) {
  std::vector<std::filesystem::path> docs = {kTop / "README.md"};
  for (const auto& e : std::filesystem::directory_iterator(kTop / "docs")) {
    if (e.path().extension() == ".md") docs.push_back(e.path());
  }
  const std::regex link(R"(\]\(([^)#:]*)(#([^)]*))?\))");
  std::size_t seen = 0;
  for (const std::filesystem::path& doc : docs) {
    const std::string text = ReadFile(doc.string());
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it, ++seen) {
      const std::string target = (*it)[1];
      const std::filesystem::path file = target.empty() ? doc : doc.parent_path() / target;
      ASSERT_TRUE(std::filesystem::exists(file)) << doc << ": " << it->str();
      if ((*it)[3].matched) {
        EXPECT_TRUE(Anchors(file).contains((*it)[3])) << doc << ": " << it->str();
      }
    }
  }
  EXPECT_GE(seen, 10u);
}

TEST(ReadmeLayout, NamesEveryFolderOfTheSourcesAndTheTests) {
  const std::string layout = LayoutOf(ReadFile((kTop / "docs/development.md").string()));
  ASSERT_FALSE(layout.empty());
  std::size_t seen = 0;
  for (const char* parent : {"src", "tests"}) {
    for (const auto& e : std::filesystem::directory_iterator(kTop / parent)) {
      if (!e.is_directory()) continue;
      const std::string folder = std::string(parent) + "/" + e.path().filename().string();
      EXPECT_NE(layout.find("`" + folder), std::string::npos) << folder;
      ++seen;
    }
  }
  EXPECT_GE(seen, 10u);
}

// The words in backticks of the Layout's row for `folder`.
std::vector<std::string> RowWords(const std::string& layout, const std::string& folder) {
  const std::size_t at = layout.find("\n| `" + folder + "` |");
  if (at == std::string::npos) return {};
  const std::string row = layout.substr(at + 1, layout.find('\n', at + 1) - at - 1);
  std::vector<std::string> words;
  const std::regex word("`([^`]+)`");
  for (std::sregex_iterator it(row.begin(), row.end(), word), end; it != end; ++it)
    words.push_back((*it)[1]);
  return words;
}

// Each file of src/<dir> by its name without .h or .cpp, or by a word
// "prefix*" of its row, so that a new file is placed in the table too.
TEST(ReadmeLayout, NamesEveryFileOfSrcInItsFoldersRow) {
  const std::string layout = LayoutOf(ReadFile((kTop / "docs/development.md").string()));
  std::size_t seen = 0;
  for (const auto& dir : std::filesystem::directory_iterator(kTop / "src")) {
    const std::string folder = "src/" + dir.path().filename().string();
    const std::vector<std::string> words = RowWords(layout, folder);
    EXPECT_FALSE(words.empty()) << "no row for " << folder;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      std::string name = e.path().filename().string();
      for (const char* ext : {".cpp", ".h"})
        if (name.ends_with(ext)) name.resize(name.size() - std::string(ext).size());
      const bool named = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
        return w == name || (w.ends_with('*') && name.starts_with(w.substr(0, w.size() - 1)));
      });
      EXPECT_TRUE(named) << folder << "/" << e.path().filename().string()
                         << " is not named in its row of the Layout";
      ++seen;
    }
  }
  EXPECT_GE(seen, 100u);
}

}  // namespace
}  // namespace rovane::test
