// Editing and searching the name alias table.
#include "config/alias.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rovane {
namespace {

using Table = std::vector<AliasEntry>;

// Replays each case's edits on a new Config and compares the whole table, so order counts too. An
// empty alias deletes a name already in the table but adds an entry for a new one.
TEST(AliasTest, EditRules) {
  struct Case {
    const char* what;
    std::vector<AliasEntry> edits;  // SetAlias calls in order
    Table table;
  };
  // Both are 4 characters over the 36 kept. In the names case, 36 N's plus X is cut to the name
  // already stored, so "b" replaces its alias instead of adding a second entry.
  const std::string n40(40, 'N'), a40(40, 'a');
  const std::vector<Case> cases = {
      {"add in order", {{"A", "1"}, {"B", "2"}}, {{"A", "1"}, {"B", "2"}}},
      {"replace keeps place", {{"A", "1"}, {"B", "2"}, {"A", "3"}}, {{"A", "3"}, {"B", "2"}}},
      {"delete moves later entries up",
       {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"A", ""}},
       {{"B", "2"}, {"C", "3"}}},
      {"re-added name goes to the end",
       {{"A", "1"}, {"B", "2"}, {"A", ""}, {"A", "4"}},
       {{"B", "2"}, {"A", "4"}}},
      {"empty replacement for a new name", {{"A", ""}}, {{"A", ""}}},
      {"blank is part of the name", {{"A", "1"}, {"A ", ""}}, {{"A", "1"}, {"A ", ""}}},
      {"case matters", {{"A", "1"}, {"a", ""}}, {{"A", "1"}, {"a", ""}}},
      {"texts keep 36 characters",
       {{n40, a40}, {n40.substr(0, 36) + "X", "b"}},
       {{n40.substr(0, 36), "b"}}},
      {"long replacement cut", {{"A", a40}}, {{"A", a40.substr(0, 36)}}},
  };
  for (const Case& c : cases) {
    Config cfg;
    for (const AliasEntry& e : c.edits) SetAlias(cfg, e.name, e.alias);
    EXPECT_EQ(cfg.Alias, c.table) << c.what;
    EXPECT_EQ(NumAlias(cfg), c.table.size()) << c.what;
  }
}

TEST(AliasTest, FindMatchesWholeNamesExactly) {
  Config cfg;
  EXPECT_EQ(FindAlias(cfg, "JOHN SMITH"), nullptr);
  SetAlias(cfg, "JOHN SMITH", "N1 U5");
  // An empty alias is still a match: the lookup must give a pointer to an empty string, not
  // nullptr.
  SetAlias(cfg, "JANE ", "");
  ASSERT_NE(FindAlias(cfg, "JOHN SMITH"), nullptr);
  EXPECT_EQ(*FindAlias(cfg, "JOHN SMITH"), "N1 U5");
  ASSERT_NE(FindAlias(cfg, "JANE "), nullptr);
  EXPECT_EQ(*FindAlias(cfg, "JANE "), "");
  // Near misses of the two stored names: blank dropped, other case, blank added, prefix only,
  // nothing at all.
  for (const char* miss : {"JANE", "John Smith", "JOHN SMITH ", "JOHN", ""}) {
    EXPECT_EQ(FindAlias(cfg, miss), nullptr) << miss;
  }
}

}  // namespace
}  // namespace rovane
