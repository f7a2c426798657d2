// The queue index: whole headers in file order, the consumed mark, and the
// two ways a queue can end early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/queue.h"
#include "support/packet.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

std::string Msg(std::uint16_t type, const std::string& body) {
  NetHeader h;
  h.msg_type = type;
  h.msg_subtype = 42;
  return test::BuildNetMessageWithLength(h, body);
}

// A message whose header claims `length` body bytes, followed by `body`.
std::string MsgClaiming(std::uint32_t length, const std::string& body) {
  NetHeader h;
  h.msg_type = kMsgPost;
  h.length = length;
  return test::BuildNetMessage(h, body);
}

class QueueTest : public ::testing::Test {
 protected:
  // Writes the queue and indexes it through a file open for update.
  std::vector<QueueEntry> Index(const std::string& bytes) {
    test::WriteFile(path_, bytes);
    EXPECT_TRUE(file_.Open(path_, OpenMode::Update));
    std::vector<QueueEntry> entries;
    EXPECT_TRUE(IndexQueue(file_, entries));
    return entries;
  }
  std::string Body(const QueueEntry& e) {
    std::string body;
    EXPECT_TRUE(ReadQueueBody(file_, e, body));
    return body;
  }

  test::TempDir dir_;
  std::string path_ = dir_ / "s1.NET";
  File file_;
};

TEST_F(QueueTest, IndexesEveryHeaderInFileOrder) {
  const auto entries = Index(Msg(kMsgPost, "first") + Msg(kMsgConsumed, "taken") +
                             Msg(kMsgEmailByName, "") + Msg(kMsgPost, "last"));
  ASSERT_EQ(entries.size(), 4u);
  const std::int64_t offsets[] = {0, 29, 58, 82};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(entries[i].offset, offsets[i]) << i;
  EXPECT_FALSE(entries[0].consumed());
  EXPECT_TRUE(entries[1].consumed());
  EXPECT_EQ(entries[2].header.msg_type, kMsgEmailByName);
  EXPECT_EQ(entries[3].header.msg_subtype, 42);
  EXPECT_EQ(Body(entries[3]), "last");
  EXPECT_EQ(Body(entries[2]), "");
}

TEST_F(QueueTest, EndsEarlyAtACutHeaderOrAnOverlongBody) {
  const std::string one = Msg(kMsgPost, "one");
  const struct {
    const char* what;
    std::string bytes;
    std::size_t entries;
    std::string last_body;
  } cases[] = {
      {"empty", "", 0, ""},
      {"only consumed marks", Msg(kMsgConsumed, "a") + Msg(kMsgConsumed, "b"), 2, "b"},
      {"header cut short", one + Msg(kMsgPost, "two").substr(0, 23), 1, "one"},
      {"body past the end", one + MsgClaiming(1000, "short") + one, 2, "short" + one},
      {"length of 2^32-1", MsgClaiming(0xFFFFFFFFu, "rest") + one, 1, "rest" + one},
  };
  for (const auto& c : cases) {
    const auto entries = Index(c.bytes);
    EXPECT_EQ(entries.size(), c.entries) << c.what;
    if (!entries.empty()) {
      EXPECT_EQ(Body(entries.back()), c.last_body) << c.what;
    }
  }
}

TEST_F(QueueTest, MarkConsumedWritesFFFFAtOffsetEightOnly) {
  auto entries = Index(Msg(kMsgPost, "one") + Msg(kMsgPost, "two"));
  ASSERT_EQ(entries.size(), 2u);
  std::string want = test::ReadFile(path_);
  want[entries[1].offset + 8] = '\xFF';
  want[entries[1].offset + 9] = '\xFF';

  ASSERT_TRUE(MarkConsumed(file_, entries[1]));
  EXPECT_TRUE(entries[1].consumed());
  EXPECT_EQ(Body(entries[1]), "two");  // reading goes on right after the write
  ASSERT_TRUE(file_.Close());
  EXPECT_EQ(test::ReadFile(path_), want);

  const auto again = Index(want);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_FALSE(again[0].consumed());
  EXPECT_TRUE(again[1].consumed());
}

}  // namespace
}  // namespace rovane
