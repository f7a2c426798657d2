// The duplicate keys of WWIV 5 posts: stepping, copies, what the file
// keeps and what it lets go, and how a damaged file is told.
#include "import/post_key_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/file.h"
#include "platform/replace_file.h"
#include "support/packet.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

using namespace std::string_literals;

constexpr std::uint32_t kDay = 24 * 3600;
constexpr std::uint32_t kNow = 1800000000;

class PostKeyTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rs_.listing.out = &out_;
    rs_.listing.err = &err_;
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
  EXPECT_FALSE(rs_.listing.failed) << out_.str();

  PostKeyTable next;
  LoadPostKeys(rs_, next, dir_.path(), kNow + 10);
  EXPECT_EQ(PostKeyDate(next, "12", 7, 0, "Hello", 2, d), d + 1);  // the second's copy
  EXPECT_EQ(PostKeyDate(next, "12", 7, 0, "Hello", 9, d), d + 3);
  EXPECT_EQ(PostKeyDate(next, "12", 8, 0, "Hello", 9, d), d);  // another sender
}

// One MSGID under two titles is two posts; a copy of either gets its own
// key back, in the run and in a later one.
TEST_F(PostKeyTableTest, ACopyKeepsItsKeyBesideAnotherTitleOfTheSameIdentity) {
  Load(kNow);
  const std::uint32_t d = kNow - kDay;
  EXPECT_EQ(Key("12", "A", 1, d), d);
  EXPECT_EQ(Key("12", "B", 1, d), d);
  EXPECT_EQ(Key("12", "A", 1, d), d);  // the copy of the first
  EXPECT_EQ(Key("12", "B", 1, d), d);
  ASSERT_TRUE(SavePostKeys(rs_, t_)) << out_.str();
  Load(kNow + 10);
  EXPECT_EQ(Key("12", "B", 1, d), d);
  EXPECT_EQ(Key("12", "A", 1, d), d);
  EXPECT_EQ(Key("12", "A", 2, d), d + 1);  // another post of that title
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
  const Expected<std::vector<PostKey>> decoded = DecodePostKeys(bytes);
  ASSERT_TRUE(decoded) << decoded.error().what;
  const std::vector<PostKey>& keys = *decoded;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].daten, kNow + 30 * kDay);
  EXPECT_EQ(keys[1].daten, kNow + 61 * kDay);
}

// A stopped run's packet: the keys of its whole posts count as taken. A
// post routed to several nodes has its node list between the header and
// the body; the records after it are framed past that list.
TEST_F(PostKeyTableTest, APacketsPostsAreTakenEachFramedWithItsNodeList) {
  const auto record = [](std::uint16_t type, std::uint16_t list_len, const std::string& nodes,
                         const std::string& body) {
    NetHeader h;
    h.from_system = 7;
    h.msg_type = type;
    h.list_len = list_len;
    h.date = kNow;
    h.length = static_cast<std::uint32_t>(body.size());
    return test::BuildNetMessage(h, nodes + body);
  };
  const std::string rest = "Ann\r\ndate\r\ntext\r\n";
  const std::string cut = record(26, 0, "", "CUT\0Cut short\0"s + rest);
  const std::string packet = record(26, 2, "\x05\x00\x09\x00"s, "12\0Routed\0"s + rest) +
                             record(5, 0, "", "Not a post\0"s + rest) +
                             record(26, 0, "", "genchat\0Plain\0"s + rest) +
                             cut.substr(0, cut.size() - 1);
  test::WriteFile(dir_ / "P1.NET", packet);
  AddPacketKeys(rs_, t_, dir_.path(), dir_ / "P1.NET", kNow);
  EXPECT_FALSE(rs_.listing.failed) << out_.str();
  EXPECT_EQ(t_.keys.size(), 2u);  // not the type 5 one, nor the one cut short
  const struct {
    const char* sub;
    const char* title;
    std::uint32_t date;
  } cases[] = {
      {"12", "Routed", kNow + 1},
      {"GENCHAT", "plain", kNow + 1},  // sub and title in any case
      {"CUT", "Cut short", kNow},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Key(c.sub, c.title, 100, kNow), c.date) << c.sub;
  }
}

// A stopped run's post whose key the file holds from long ago: it goes to
// the board now, so the key stays, even where another key of the packet
// has the file written.
TEST_F(PostKeyTableTest, APacketsPostKeepsItsKeyFromLongAgo) {
  const std::uint32_t then = kNow - 400 * kDay;
  LoadPostKeys(rs_, t_, dir_.path(), then);
  Key("12", "Old post", 1, then);
  SavePostKeys(rs_, t_);
  const auto post = [](const std::string& title) {
    NetHeader h;
    h.from_system = 7;
    h.msg_type = 26;
    h.date = then;
    const std::string body = "12\0"s + title + "\0Ann\r\ndate\r\ntext\r\n";
    h.length = static_cast<std::uint32_t>(body.size());
    return test::BuildNetMessage(h, body);
  };
  test::WriteFile(dir_ / "P1.NET", post("Old post") + post("New post"));
  t_ = PostKeyTable{};
  AddPacketKeys(rs_, t_, dir_.path(), dir_ / "P1.NET", kNow);
  SavePostKeys(rs_, t_);
  EXPECT_FALSE(rs_.listing.failed) << out_.str();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir_ / "ROVANE.KEY", bytes));
  const Expected<std::vector<PostKey>> decoded = DecodePostKeys(bytes);
  ASSERT_TRUE(decoded) << decoded.error().what;
  const std::vector<PostKey>& keys = *decoded;
  ASSERT_EQ(keys.size(), 2u);
  for (const PostKey& k : keys) {
    EXPECT_EQ(k.daten, then);
    EXPECT_EQ(k.given, kNow);
  }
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
    rs_.listing.failed = false;
    Load(kNow);
    EXPECT_FALSE(t_.usable);
    EXPECT_TRUE(rs_.listing.failed);
    EXPECT_NE(out_.str().find(c.says), std::string::npos) << out_.str();
    SavePostKeys(rs_, t_);
    std::string left;
    ASSERT_TRUE(ReadWholeFile(dir_ / "ROVANE.KEY", left));
    EXPECT_EQ(left, c.bytes);
  }
}

}  // namespace
}  // namespace rovane
