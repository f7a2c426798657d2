// The "*.MSG" search of an area directory, and the number of a file name.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/stored_names.h"
#include "platform/any_case.h"
#include "platform/dir_sizes.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

TEST(FindStoredMessages, OrdinaryFilesByNumberThenName) {
  test::TempDir t;
  if (!NamesAreCaseSensitive(t.path())) GTEST_SKIP() << "names ignore case here";
  // The names sort by leading number, then by bytes: abc.msg counts as 0 and so falls between
  // -1.msg and 1.Msg; the three files numbered 2 come as 02.msg, 2.MSG, 2.msg, since '0' is below
  // '2' and 'M' below 'm'; 99999999999.msg comes last.
  const struct {
    const char* name;
    std::size_t size;
  } files[] = {
      {"10.MSG", 10}, {"2.msg", 2}, {"1.Msg", 1}, {"2.MSG", 3}, {"02.msg", 4},
      {"abc.msg", 5}, {"99999999999.msg", 6}, {"-1.msg", 7},
      // none of these is a stored message
      {"3.txt", 8}, {".4.msg", 9}, {"5.msgx", 1}, {"6msg", 1}, {".msg", 1},
  };
  // The files expected back all differ in size, so a size paired with the wrong name would show.
  for (const auto& f : files) test::WriteFile(t / f.name, std::string(f.size, 'x'));
  // A directory and a link to nothing: both names fit the search, but neither is an ordinary file.
  test::MakeDirs(t / "7.MSG");
  std::filesystem::create_symlink(t / "gone", t / "8.msg");

  std::vector<std::string> names;
  std::vector<std::int64_t> sizes;
  for (const DirEntry& e : FindStoredMessages(t.path())) {
    names.push_back(e.name);
    sizes.push_back(e.size);
  }
  const std::vector<std::string> want = {"-1.msg", "abc.msg", "1.Msg", "02.msg", "2.MSG",
                                         "2.msg", "10.MSG", "99999999999.msg"};
  EXPECT_EQ(names, want);
  EXPECT_EQ(sizes, (std::vector<std::int64_t>{7, 5, 1, 4, 3, 2, 10, 6}));
}

TEST(FindStoredMessages, NoneForAMissingDirectory) {
  test::TempDir t;
  EXPECT_TRUE(FindStoredMessages(t / "missing").empty());
  test::WriteFile(t / "file", "x");
  EXPECT_TRUE(FindStoredMessages(t / "file").empty());
}

TEST(LeadingNumber, ReadsLikeAtolWithin32Bits) {
  // Blanks and a sign may lead, reading stops at the first character that is no digit, no digits
  // give 0, and values out of range are held at the nearest limit.
  const struct {
    const char* text;
    std::int32_t want;
  } cases[] = {
      {"12.MSG", 12}, {" \t7x", 7}, {"-3.msg", -3}, {"+4", 4}, {"abc", 0}, {"", 0},
      {"2147483647", INT32_MAX}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.want) << '"' << c.text << '"';
}

}  // namespace
}  // namespace rovane
