// Errors are values from the platform up: no code above src/platform reads
// errno or names an errno value, and the only exception is Die's
// (src/core/run_state.cpp), caught once in the driver. Code still on its
// way to that is listed below by file, each entry to go; a file not listed
// that gains a throw, a catch or an errno fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace rovane::test {
namespace {

const std::filesystem::path kTop(ROVANE_SOURCE_DIR);

// What a file may hold: its kinds of exception and errno use.
enum Use { kThrow = 1, kCatch = 2, kErrno = 4 };

// The one throw and the one catch that stay.
const std::map<std::string, int> kForGood = {
    {"src/core/run_state.cpp", kThrow},  // Die
    {"src/driver/driver.cpp", kCatch},   // the run's one try: Die's end, memory running out
};

// To go: the marks log's errno, with its layout's move to formats/.
const std::map<std::string, int> kToGo = {
    {"src/export/marks_log.cpp", kErrno},  // to go: ENOENT
};

// `text` without its comments and its string and character literals.
std::string CodeOnly(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      out += '\n';
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
      out += ' ';
    } else if (c == '"' || c == '\'') {
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (text[i] == '\\') ++i;
      }
      out += "\"\"";
    } else {
      out += c;
    }
  }
  return out;
}

int UsesOf(const std::string& code) {
  static const std::regex throw_re(R"(\bthrow\b)");
  static const std::regex catch_re(R"(\b(catch|try)\b)");
  // errno itself, its header, or a value of it (E and capitals: EEXIST).
  static const std::regex errno_re(R"(\berrno\b|<cerrno>|<errno\.h>|\bE(?!OF\b)[A-Z0-9]{2,}\b)");
  int uses = 0;
  if (std::regex_search(code, throw_re)) uses |= kThrow;
  if (std::regex_search(code, catch_re)) uses |= kCatch;
  if (std::regex_search(code, errno_re)) uses |= kErrno;
  return uses;
}

std::map<std::string, int> UsesInSources() {
  std::map<std::string, int> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(kTop / "src")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string rel = std::filesystem::relative(e.path(), kTop).generic_string();
    int uses = UsesOf(CodeOnly(ReadFile(e.path().string())));
    if (rel.starts_with("src/platform/")) uses &= ~kErrno;  // the layer that reads it
    if (uses != 0) found[rel] = uses;
  }
  return found;
}

int Allowed(const std::string& file) {
  int allowed = 0;
  if (auto it = kForGood.find(file); it != kForGood.end()) allowed |= it->second;
  if (auto it = kToGo.find(file); it != kToGo.end()) allowed |= it->second;
  return allowed;
}

std::ptrdiff_t Count(const std::string& file, const std::regex& re) {
  const std::string code = CodeOnly(ReadFile((kTop / file).string()));
  return std::distance(std::sregex_iterator(code.begin(), code.end(), re), std::sregex_iterator());
}

TEST(ErrorsAsValues, TheScannerSeesEachUseAndNoneInCommentsOrTexts) {
  EXPECT_EQ(UsesOf(CodeOnly("  throw Fatal{255};\n")), kThrow);
  EXPECT_EQ(UsesOf(CodeOnly("try { f(); } catch (...) {}\n")), kCatch);
  EXPECT_EQ(UsesOf(CodeOnly("if (errno == 0) g();\n")), kErrno);
  EXPECT_EQ(UsesOf(CodeOnly("#include <cerrno>\n")), kErrno);
  EXPECT_EQ(UsesOf(CodeOnly("return e.reason == ENOENT;\n")), kErrno);
  EXPECT_EQ(UsesOf(CodeOnly("// a throw, a catch, errno and ENOENT said\n"
                            "/* throw */ f(\"catch EEXIST\", 'E', EOF);\n")),
            0);
}

TEST(ErrorsAsValues, NoThrowCatchOrErrnoOutsideTheirPlaces) {
  const std::map<std::string, int> found = UsesInSources();
  const char* names[] = {"throw", "catch", "errno"};
  for (const auto& [file, uses] : found) {
    const int extra = uses & ~Allowed(file);
    for (int bit = 0; bit < 3; ++bit) {
      EXPECT_FALSE(extra & (1 << bit)) << file << " uses " << names[bit];
    }
  }
  // An entry to go that is gone comes off the list.
  for (const auto& [file, allowed] : kToGo) {
    const auto it = found.find(file);
    const int uses = it == found.end() ? 0 : it->second;
    EXPECT_EQ(uses & allowed, allowed) << file << " is listed for what it no longer has";
  }
  // Die's one throw, and the run's one try.
  EXPECT_EQ(Count("src/core/run_state.cpp", std::regex(R"(\bthrow\b)")), 1);
  EXPECT_EQ(Count("src/driver/driver.cpp", std::regex(R"(\btry\b)")), 1);
}

// A result left unchecked is a clean-up whose failure leaves nothing a
// reader relies on, and says so: a comment on its line or just above.
// To go: those that do not say it yet (none now).
const std::set<std::string> kUnsaidToGo = {};

std::vector<std::string> UnsaidVoidCasts(const std::string& file, const std::string& text) {
  static const std::regex cast(R"(\(void\)\s*[A-Za-z_:][\w:.>-]*\s*\()");
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string before;
  int number = 0;
  for (std::string line; std::getline(in, line); before = line) {
    ++number;
    if (!std::regex_search(line, cast)) continue;
    const std::size_t mark = before.find("//");
    const bool said_above = mark != std::string::npos && mark == before.find_first_not_of(' ');
    if (!said_above && line.find("//") == std::string::npos) {
      out.push_back(file + ":" + std::to_string(number));
    }
  }
  return out;
}

TEST(ErrorsAsValues, EachUncheckedResultSaysWhy) {
  EXPECT_EQ(UnsaidVoidCasts("a", "  // the reason\n  (void)Close(fd);\n").size(), 0u);
  EXPECT_EQ(UnsaidVoidCasts("a", "  f();\n  (void)Close(fd);\n").size(), 1u);
  EXPECT_EQ(UnsaidVoidCasts("a", "\n  (void)Close(fd);\n(void)Close(fd);  // why\n").size(), 1u);
  EXPECT_EQ(UnsaidVoidCasts("a", "  (void)fd;  // a parameter, no result\n(void)fd;\n").size(), 0u);
  std::set<std::string> unsaid_files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(kTop / "src")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string rel = std::filesystem::relative(e.path(), kTop).generic_string();
    const std::vector<std::string> unsaid = UnsaidVoidCasts(rel, ReadFile(e.path().string()));
    if (unsaid.empty()) continue;
    unsaid_files.insert(rel);
    if (kUnsaidToGo.count(rel) == 0) {
      for (const std::string& at : unsaid) ADD_FAILURE() << at << ": (void) without its reason";
    }
  }
  for (const std::string& file : kUnsaidToGo) {
    EXPECT_TRUE(unsaid_files.count(file)) << file << " says its reasons now: off the list";
  }
}

}  // namespace
}  // namespace rovane::test
