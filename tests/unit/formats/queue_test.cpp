// The queue index: whole headers in file order, node lists between header
// and body, the sub type text of type 26 posts, the consumed mark, the two
// ways a queue can end early, and indexing on from where it stopped.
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
  QueueIndex Index(const std::string& bytes) {
    test::WriteFile(path_, bytes);
    EXPECT_TRUE(file_.Open(path_, OpenMode::Update));
    QueueIndex entries;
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

  ASSERT_TRUE(MarkConsumed(file_, entries[1].offset, kMsgPost));
  EXPECT_EQ(Body(entries[1]), "two");  // reading goes on right after the write
  ASSERT_TRUE(file_.Close());
  EXPECT_EQ(test::ReadFile(path_), want);

  const auto again = Index(want);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_FALSE(again[0].consumed());
  EXPECT_TRUE(again[1].consumed());
}

TEST_F(QueueTest, NodeListsAndSubTypeTexts) {
  NetHeader routed;
  routed.msg_type = kMsgNewPost;
  routed.list_len = 3;
  const std::string nodes("\x07\x00\x08\x00\x09\x00", 6);
  const std::string multi = std::string("12\0Multi\0", 10) + "Sysop #1\r\nDate\r\nText\r\n";
  routed.length = static_cast<std::uint32_t>(multi.size());
  const std::string first = test::BuildNetMessage(routed, nodes + multi);
  const std::string no_nul = Msg(kMsgNewPost, std::string(40, 'x'));
  const std::string past_length = Msg(kMsgNewPost, "GENCHAT");  // the NUL after it is the next header
  const std::string name_text = Msg(kMsgNewPost, std::string("genchat\0T\0", 10));
  auto entries = Index(first + no_nul + past_length + Msg(kMsgEmailByName, "mail") + name_text);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].body_offset(), 30);
  EXPECT_EQ(Body(entries[0]), multi);
  EXPECT_EQ(entries[1].offset, static_cast<std::int64_t>(first.size()));
  EXPECT_EQ(entries[0].sub_text(), "12");
  EXPECT_TRUE(entries[0].sub_text_known());
  EXPECT_FALSE(entries[1].sub_text_known());  // no NUL in its first bytes
  EXPECT_FALSE(entries[2].sub_text_known());  // the NUL lies past its length
  EXPECT_EQ(Body(entries[3]), "mail");
  EXPECT_EQ(entries[4].sub_text(), "genchat");

  // The mark goes over the record's own header, not into its node list.
  std::string want = test::ReadFile(path_);
  want[8] = want[9] = '\xFF';
  ASSERT_TRUE(MarkConsumed(file_, entries[0].offset, kMsgNewPost));
  ASSERT_TRUE(file_.Close());
  EXPECT_EQ(test::ReadFile(path_), want);
}

TEST_F(QueueTest, IndexGoesOnFromWhereItStopped) {
  const std::string one = Msg(kMsgPost, "one"), two = Msg(kMsgPost, "two");
  NetHeader routed;
  routed.msg_type = kMsgPost;
  routed.list_len = 2;
  routed.length = 3;
  const std::string listed = test::BuildNetMessage(routed, std::string(4, '\0') + "abc");
  const struct {
    const char* what;
    std::string first, rest;  // the file, then what arrives later
    std::size_t indexed;      // entries of the first index
    bool whole;               // its last entry
  } cases[] = {
      {"header being written", one + two.substr(0, 10), two.substr(10) + one, 1, true},
      {"body being written", one + two.substr(0, 26), two.substr(26) + one, 2, false},
      {"node list being written", one + listed.substr(0, 26), listed.substr(26) + one, 2, false},
      {"nothing more yet", one, two + one, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile(path_, c.first);
    ASSERT_TRUE(file_.Open(path_, OpenMode::Update));
    QueueIndex entries;
    QueueScan scan;
    ASSERT_TRUE(IndexQueue(file_, 0, entries, scan));
    ASSERT_EQ(entries.size(), c.indexed);
    EXPECT_EQ(entries.back().whole, c.whole);
    EXPECT_EQ(scan.next, static_cast<std::int64_t>(one.size()));
    EXPECT_EQ(scan.cut, c.first.size() > one.size());

    // The record in work comes whole: indexed again from its start.
    ASSERT_TRUE(file_.Close());
    test::WriteFile(path_, c.first + c.rest);
    ASSERT_TRUE(file_.Open(path_, OpenMode::Update));
    entries.resize(1);
    ASSERT_TRUE(IndexQueue(file_, scan.next, entries, scan));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[1].whole && entries[2].whole);
    EXPECT_EQ(entries[2].offset, static_cast<std::int64_t>((c.first + c.rest).size() - one.size()));
    EXPECT_EQ(scan.next, static_cast<std::int64_t>((c.first + c.rest).size()));
    EXPECT_FALSE(scan.cut);
    ASSERT_TRUE(file_.Close());
  }
}

// Records read through the window are those read one by one: small ones
// from one read, a large one on its own, and one the file ended inside
// read whole once the rest of it has come, not as the window last saw it.
TEST_F(QueueTest, WindowGivesTheRecordsAsReadOneByOne) {
  const std::string tail = Msg(kMsgPost, std::string(5000, 't'));
  const std::string start = Msg(kMsgPost, "first") + Msg(kMsgEmailByName, "mail") +
                            Msg(kMsgPost, std::string(200000, 'L')) + Msg(kMsgPost, "after");
  QueueIndex entries = Index(start + tail.substr(0, 1000));
  ASSERT_EQ(entries.size(), 5u);
  QueueWindow w;
  std::string body;
  NetHeader h;
  for (std::size_t i : {0, 1, 2, 3, 4, 1}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(ReadQueueRecord(file_, entries[i].offset, h, body, w));
    EXPECT_EQ(body, Body(entries[i]));
    EXPECT_EQ(h.msg_type, entries[i].header.msg_type);
    EXPECT_EQ(h.length, entries[i].header.length);
  }
  test::WriteFile(path_, start + tail);
  entries.pop_back();
  QueueScan scan;
  ASSERT_TRUE(IndexQueue(file_, entries.back().end(), entries, scan));
  ASSERT_TRUE(ReadQueueRecord(file_, entries[0].offset, h, body, w));
  ASSERT_TRUE(ReadQueueRecord(file_, entries[4].offset, h, body, w));
  EXPECT_EQ(body, std::string(5000, 't'));

  // A header the index read whole and the file no longer holds is said,
  // not made up.
  test::WriteFile(path_, start.substr(0, static_cast<std::size_t>(entries[3].offset) + 10));
  w = QueueWindow{};
  EXPECT_FALSE(ReadQueueRecord(file_, entries[3].offset, h, body, w));
}

// A small queue is read in one call at its first message, wherever that
// lies; a record indexed after that read still comes as the file holds it.
TEST_F(QueueTest, SmallQueueIsReadWholeOnce) {
  const std::string start =
      Msg(kMsgPost, "first") + Msg(kMsgPost, std::string(3000, 'm')) + Msg(kMsgEmailByName, "last");
  QueueIndex entries = Index(start);
  ASSERT_EQ(entries.size(), 3u);
  QueueWindow w;
  w.indexed = static_cast<std::int64_t>(start.size());
  std::string body;
  NetHeader h;
  for (std::size_t i : {2, 0, 1}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(ReadQueueRecord(file_, entries[i].offset, h, body, w));
    EXPECT_EQ(body, Body(entries[i]));
    EXPECT_EQ(w.at, 0);
  }
  EXPECT_EQ(w.served, 3u);

  test::WriteFile(path_, start + Msg(kMsgPost, "later"));
  QueueScan scan;
  ASSERT_TRUE(IndexQueue(file_, entries.back().end(), entries, scan));
  ASSERT_EQ(entries.size(), 4u);
  ASSERT_TRUE(ReadQueueRecord(file_, entries[3].offset, h, body, w));
  EXPECT_EQ(body, "later");
}

}  // namespace
}  // namespace rovane
