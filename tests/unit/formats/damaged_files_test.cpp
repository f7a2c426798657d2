// The gateway's own files, read back: a damaged one is a damaged Error
// that says where it goes wrong and what is wrong there.
#include <gtest/gtest.h>

#include "formats/msgid_file.h"
#include "formats/post_keys.h"
#include "formats/stats_file.h"

namespace rovane {
namespace {

TEST(DamagedFiles, PostKeysSayTheOffsetOfTheirDamage) {
  PostKey k;
  k.sub = "GENERAL";
  // Two equal keys must both come back, so the reader keeps duplicates. Every damaged case below
  // is made from these bytes.
  const std::string whole = EncodePostKeys({k, k});
  const Expected<std::vector<PostKey>> read = DecodePostKeys(whole);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 2u);

  // One bit flipped in the byte just past the head: length, magic and version all still hold, so
  // the contents alone must give it away.
  std::string sum = whole;
  sum[kPostKeysHeadSize] ^= 1;
  const struct {
    const char* what;
    std::string bytes;
    std::int64_t at;
  } cases[] = {
      {"too short for the head", whole.substr(0, 10), 0},
      {"another magic", "XKEY" + whole.substr(4), 0},
      {"another version", whole.substr(0, 4) + '\2' + whole.substr(5), 4},
      {"a record missing", whole.substr(0, whole.size() - kPostKeySize), 60},
      {"a bit flipped", sum, 12},
  };
  // The magic fills bytes 0 to 3, so a wrong one is reported at 0 and a wrong version at 4. Both
  // swaps keep the length, which leaves a single thing wrong in each.
  for (const auto& c : cases) {
    const Expected<std::vector<PostKey>> damaged = DecodePostKeys(c.bytes);
    ASSERT_FALSE(damaged) << c.what;
    EXPECT_TRUE(damaged.error().IsDamaged()) << c.what;
    EXPECT_EQ(damaged.error().at, c.at) << c.what;
    EXPECT_FALSE(damaged.error().what.empty()) << c.what;
  }
}

// Lines count from 1 and serials are hexadecimal. Well-formed lines that contradict others are
// damaged too, but not of no form: with last serial 10, a range from 10 over 0 to 2 runs past it;
// s1 from 10 and s2 from 11 both claim 11. A range of 5 to 2 does count as no form.
TEST(DamagedFiles, MsgIdSerialsSayTheLineOfTheirDamage) {
  const struct {
    const char* what;
    const char* text;
    std::int64_t line;
    bool no_form;
  } cases[] = {
      {"no last serial", "38zz457f\n", 1, true},
      {"a line of no form", "0000ffff\ns1 0 2 00000010\nrubbish\n", 3, true},
      {"a range out of order", "0000ffff\ns1 5 2 00000010\n", 2, true},
      {"a range above the last serial", "00000010\ns1 0 2 00000010\n", 2, false},
      {"two ranges on one serial", "0000ffff\ns1 0 2 00000010\ns2 0 1 00000011\n", 3, false},
  };
  for (const auto& c : cases) {
    const Expected<MsgIdFile> damaged = DecodeMsgIdFile(c.text);
    ASSERT_FALSE(damaged) << c.what;
    EXPECT_TRUE(damaged.error().IsDamaged()) << c.what;
    EXPECT_EQ(damaged.error().at, c.line) << c.what;
    EXPECT_EQ(IsMsgIdLineOfNoForm(damaged.error()), c.no_form) << c.what;
  }
  const Expected<MsgIdFile> sound = DecodeMsgIdFile("0000ffff\ns1 0 2 00000010\n");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->ranges.size(), 1u);
}

TEST(DamagedFiles, StatisticsTooShortForAPeriodStart) {
  const Expected<StatsFile> damaged = DecodeStatsFile("\x01\x02\x03");
  ASSERT_FALSE(damaged);
  EXPECT_TRUE(damaged.error().IsDamaged());
  EXPECT_EQ(damaged.error().at, 0);
  EXPECT_EQ(damaged.error().what, "3 bytes are too few for the 4-byte period start");
  // Trailing bytes that make no full record are passed over: the six of "ragged" neither fail the
  // read nor add a record.
  AreaStats a;
  a.area = "GENERAL";
  const Expected<StatsFile> read = DecodeStatsFile(EncodeStatsFile(77, {a}) + "ragged");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ltime, 77u);
  ASSERT_EQ(read->records.size(), 1u);
  EXPECT_EQ(read->records[0].area, "GENERAL");
}

}  // namespace
}  // namespace rovane
