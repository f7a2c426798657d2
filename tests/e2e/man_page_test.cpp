// The manual page: it formats without a warning under both man page
// formatters, and says what the reference (docs/reference.md) says about
// keywords, files and statuses, with the README guide's paths in its
// examples.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

const std::string kPage = std::string(ROVANE_SOURCE_DIR) + "/man/rovane.1";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The shell's own lookup decides: command -v ends with 0 only when it finds the tool. The name
// goes into the command line unquoted, so it must be a plain word.
bool HaveTool(const std::string& tool) {
  TempDir tmp;
  return RunProgram("/bin/sh", {}, {"-c", "command -v " + tool}, tmp.path()).status == 0;
}

// The page's text with its escapes for '-' undone, as a reader sees it.
std::string PageText() {
  std::string page = ReadFile(kPage);
  std::string out;
  for (std::size_t i = 0; i < page.size(); ++i) {
    // Only the pair \- is undone, so "\-\-quiet" reads "--quiet". Other escapes stay, \e among
    // them, and a backslash that ends the page is kept.
    if (page[i] == '\\' && i + 1 < page.size() && page[i + 1] == '-') {
      out += '-';
      ++i;
    } else {
      out += page[i];
    }
  }
  return out;
}

// The first column of each row of the reference's table that follows
// `heading`.
std::set<std::string> ReferenceTableNames(const std::string& heading) {
  const std::string reference =
      ReadFile(std::string(ROVANE_SOURCE_DIR) + "/docs/reference.md");
  const std::size_t at = reference.find(heading);
  EXPECT_NE(at, std::string::npos) << heading;
  // EXPECT_NE lets the function go on, and substr(npos) would throw; the empty set ends it with
  // the failure already noted.
  if (at == std::string::npos) return {};
  std::istringstream in(reference.substr(at));
  std::set<std::string> names;
  std::string line;
  bool in_table = false;
  const std::regex code("`([^`]+)`");
  while (std::getline(in, line)) {
    if (line.starts_with("|")) {
      in_table = true;
      // The search starts at 1 to pass the row's opening bar: "| `A`, `B` | text |" is cut to "|
      // `A`, `B` ", which gives A and B. A cell without backticks, as in the |---| rule, adds
      // nothing.
      const std::string first = line.substr(0, line.find('|', 1));
      for (std::sregex_iterator it(first.begin(), first.end(), code), end; it != end; ++it) {
        names.insert((*it)[1]);
      }
    } else if (in_table) {
      // Text between the heading and the table is skipped; the first line after the table ends the
      // search, so later tables are not mixed in.
      break;
    }
  }
  return names;
}

TEST(ManPage, FormatsWithoutAWarning) {
  if (!HaveTool("mandoc") || !HaveTool("groff")) {
    GTEST_SKIP() << "mandoc or groff is not installed (Debian: mandoc, groff-base): "
                    "the manual page was not linted";
  }
  TempDir tmp;
  const RunResult lint = RunProgram("mandoc", {}, {"-Tlint", kPage}, tmp.path());
  EXPECT_EQ(lint.status, 0);
  EXPECT_EQ(lint.output + lint.errors, "");
  // -z drops the formatted page and -ww turns on every warning, so whatever is printed is a
  // complaint.
  const RunResult groff = RunProgram("groff", {}, {"-man", "-ww", "-z", kPage}, tmp.path());
  EXPECT_EQ(groff.status, 0);
  EXPECT_EQ(groff.output + groff.errors, "");
}

TEST(ManPage, SaysWhatTheReferenceSays) {
  const std::string page = PageText();
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONFIGURATION",
                              "FILES", "THE LISTING", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES",
                              "BUGS", "SEE ALSO"}) {
    EXPECT_TRUE(Has(page, std::string("\n.SH ") + section + "\n")) << section;
  }
  // Every keyword of FIDO.NET and every file of the data directory.
  const std::set<std::string> keywords = ReferenceTableNames("## FIDO.NET");
  // A floor on the count: with few or no names read, the loop below would pass without testing
  // much.
  ASSERT_GE(keywords.size(), 14u);
  for (const std::string& k : keywords) {
    // "LOCAL: <n>" is looked up as "LOCAL:"; an entry without a blank stays whole.
    const std::string word = k.substr(0, k.find(' '));
    if (word == ";") continue;
    // A quote, blank or line start must stand before the word, so NET: is not taken as found
    // inside FNET:.
    EXPECT_TRUE(Has(page, "\"" + word) || Has(page, " " + word) || Has(page, "\n" + word))
        << "keyword " << word;
  }
  const std::set<std::string> files = ReferenceTableNames("In the data directory");
  ASSERT_GE(files.size(), 6u);
  for (const std::string& f : files) EXPECT_TRUE(Has(page, f)) << "file " << f;
  for (const std::string& f : ReferenceTableNames("Hidden files:")) {
    // Only the part before the ellipsis is fixed text; a name without one is looked up whole.
    const std::string stem = f.substr(0, f.find("…"));
    EXPECT_TRUE(Has(page, stem)) << "hidden file " << stem;
  }
  for (const char* status : {"\n.B 0\n", "\n.B 1\n", "\n.B 3\n", "\n.B 255\n"}) {
    EXPECT_TRUE(Has(page, status)) << status;
  }
  // The weekly report is a packet of its own now.
  EXPECT_TRUE(Has(page, "packet of its own"));
  EXPECT_FALSE(Has(page, "appended to\n.IR P1.NET") || Has(page, "appended to P1.NET"));
  for (const char* line :
       {"Loading bbsdata", "Messages, ", "Total time: ", "Running Import then Export"}) {
    EXPECT_TRUE(Has(page, line)) << line;
  }
}

TEST(ManPage, ShowsTheMailRunOfTheExamplesAsItIs) {
  std::string page = PageText();
  // The step past each new backslash keeps it from being read again: "\ee" becomes "\e" and not a
  // lone backslash.
  for (std::size_t at = 0; (at = page.find("\\e", at)) != std::string::npos; ++at) {
    page.replace(at, 2, "\\");
  }
  const std::size_t at = page.find("\n#!/bin/sh\n");
  ASSERT_NE(at, std::string::npos);
  // The length counts from the newline before the script, which is itself left out, so the
  // script's last newline is included: with newlines at 10 and 50, the 40 characters 11 to 50 are
  // taken.
  const std::string shown = page.substr(at + 1, page.find("\n.RE\n", at) - at);
  EXPECT_EQ(shown, ReadFile(std::string(ROVANE_SOURCE_DIR) + "/examples/mailrun.sh"));
}

TEST(ManPage, ExamplesUseTheReadmeGuidesPaths) {
  const std::string page = PageText();
  const std::string readme = ReadFile(std::string(ROVANE_SOURCE_DIR) + "/README.md");
  // The last character may not be a dot or a slash, so a full stop after a path stays out of the
  // match.
  const std::regex path("/srv/[A-Za-z0-9_./-]*[A-Za-z0-9_]");
  std::size_t seen = 0;
  for (std::sregex_iterator it(page.begin(), page.end(), path), end; it != end; ++it, ++seen) {
    // "/srv/fido/mailrun.sh" is looked up as "/srv/fido", while "/srv/bbs/net", with no dot in its
    // last part, is looked up whole.
    std::string p = it->str();
    // A file's name below a directory of the guide.
    if (p.substr(p.rfind('/')).find('.') != std::string::npos) p = p.substr(0, p.rfind('/'));
    EXPECT_TRUE(Has(readme, p)) << p << " is not a path of the README's guide";
  }
  EXPECT_GE(seen, 5u);
}

}  // namespace
}  // namespace rovane::test
