// The duplicate keys of WWIV 5 posts: stepping, copies, what the file
// keeps and what it lets go, and how a damaged file is told.
#include "import/post_key_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/file.h"
#include "platform/fs.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

constexpr std::uint32_t kDay = 24 * 3600;
constexpr std::uint32_t kNow = 1800000000;

class PostKeyTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rs_.out = &out_;
    rs_.err = &err_;
  }
  void Load(std::uint32_t now) { LoadPostKeys(rs_, t_, dir_.path(), now); }
  std::uint32_t Key(const std::string& sub, const std::string& title, std::uint64_t identity,
                    std::uint32_t date) {
    return PostKeyDate(t_, sub, 7, 0, title, identity, date);
  }

  test::TempDir dir_;
  RunState rs_;
  std::ostringstream out_, err_;
  PostKeyTable t_;
};

TEST_F(PostKeyTableTest, StepsOnlyWhereAKeyIsTakenAndGivesACopyItsKey) {
  Load(kNow);
  const std::uint32_t d = kNow - kDay;
  EXPECT_EQ(Key("12", "Hello", 1, d), d);
  EXPECT_EQ(Key("12", "HELLO", 2, d), d + 1);  // the title in any case
  EXPECT_EQ(Key("12", "Other", 3, d), d);      // another title
  EXPECT_EQ(Key("GENCHAT", "Hello", 4, d), d);  // another sub
  EXPECT_EQ(Key("12", "Hello", 1, d), d);       // the copy of the first
  EXPECT_EQ(Key("12", "Hello", 5, d + 1), d + 2);
  SavePostKeys(rs_, t_);
  EXPECT_FALSE(rs_.failed) << out_.str();

  PostKeyTable next;
  LoadPostKeys(rs_, next, dir_.path(), kNow + 10);
  EXPECT_EQ(PostKeyDate(next, "12", 7, 0, "Hello", 2, d), d + 1);  // the second's copy
  EXPECT_EQ(PostKeyDate(next, "12", 7, 0, "Hello", 9, d), d + 3);
  EXPECT_EQ(PostKeyDate(next, "12", 8, 0, "Hello", 9, d), d);  // another sender
}

TEST_F(PostKeyTableTest, KeysOfLongAgoGoWhenTheFileIsWritten) {
  Load(kNow);
  Key("12", "Old news", 1, kNow - 400 * kDay);  // an old date
  Key("12", "Future", 2, kNow + 30 * kDay);     // a date ahead of the clock
  SavePostKeys(rs_, t_);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir_ / "ROVANE.KEY", bytes));
  EXPECT_EQ(bytes.size(), 16u + 2 * 44);

  Load(kNow + 61 * kDay);  // given 61 days ago: only the one dated near the clock stays
  Key("12", "New", 3, kNow + 61 * kDay);
  SavePostKeys(rs_, t_);
  ASSERT_TRUE(ReadWholeFile(dir_ / "ROVANE.KEY", bytes));
  std::vector<PostKey> keys;
  KeysDamage damage;
  ASSERT_TRUE(DecodePostKeys(bytes, keys, damage)) << damage.what;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].daten, kNow + 30 * kDay);
  EXPECT_EQ(keys[1].daten, kNow + 61 * kDay);
}

TEST_F(PostKeyTableTest, ADamagedFileIsToldAndNeverTrusted) {
  Load(kNow);
  Key("12", "Hello", 1, kNow);
  SavePostKeys(rs_, t_);
  std::string good;
  ASSERT_TRUE(ReadWholeFile(dir_ / "ROVANE.KEY", good));
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"short", good.substr(0, 10), "damaged at offset 0 (10 bytes are too few"},
      {"other magic", "XKEY" + good.substr(4), "damaged at offset 0 (it does not begin with RKEY"},
      {"cut record", good.substr(0, good.size() - 1), "damaged at offset 59 (1 records take 60"},
      {"bit flipped", good.substr(0, 30) + static_cast<char>(good[30] ^ 1) + good.substr(31),
       "damaged at offset 12 (the records do not match their checksum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ReplaceFile(dir_ / "ROVANE.KEY", c.bytes));
    out_.str("");
    rs_.failed = false;
    Load(kNow);
    EXPECT_FALSE(t_.usable);
    EXPECT_TRUE(rs_.failed);
    EXPECT_NE(out_.str().find(c.says), std::string::npos) << out_.str();
    SavePostKeys(rs_, t_);
    std::string left;
    ASSERT_TRUE(ReadWholeFile(dir_ / "ROVANE.KEY", left));
    EXPECT_EQ(left, c.bytes);
  }
}

}  // namespace
}  // namespace rovane
