// Which entry of the export pass takes each queued message, and why the
// others go with the queue.
#include "tools/queue_view.h"

#include <gtest/gtest.h>

#include "support/packet.h"

namespace rovane::tools {
namespace {

using namespace std::string_literals;

// The default body is a one-letter title with its NUL. Type 26 records pass their own body,
// because there the sub type stands as text before the title.
std::string Record(std::uint16_t type, std::uint16_t subtype, const std::string& body = "T\0"s) {
  NetHeader h;
  h.to_system = 7;
  h.from_system = 1;
  h.msg_type = type;
  h.msg_subtype = subtype;
  return test::BuildNetMessageWithLength(h, body);
}

// Without a name this is a numbered sub whose sub_name is the number as text, so 12 gives "12".
// With a name it is a text sub. The name is dereferenced, so it must not be null.
ConfigEntry Sub(std::int32_t line, std::uint16_t type, bool exported, const char* name = "") {
  ConfigEntry e;
  e.line = line;
  e.sub_type = type;
  e.sub_name = *name ? name : std::to_string(type);
  e.sub_is_text = *name != 0;
  e.exported = exported;
  e.area = "AREA";
  return e;
}

ConfigEntry Mail(std::int32_t line) {
  ConfigEntry e;
  e.line = line;
  e.netmail = true;
  e.exported = true;
  return e;
}

TEST(QueueView, EachMessageGoesToItsEntryOrIsSaidToGo) {
  const std::vector<ConfigEntry> all = {Mail(1), Sub(2, 12, true), Sub(3, 12, true),
                                        Sub(4, 13, false), Sub(5, 0, true, "GENCHAT")};
  std::vector<ConfigEntry> exported;
  for (const ConfigEntry& e : all) {
    // The view gets both lists: the exported entries may take a message, while the full list is
    // needed to tell a sub that is not flagged Y (13) from one with no line at all (14).
    if (e.exported) exported.push_back(e);
  }
  // Eleven records make ten groups, as the two posts to sub 12 fall together. The table below is
  // in order of type, subtype and text, not in queue order.
  const std::string bytes = Record(3, 12) + Record(3, 12) + Record(7, 0) +
                            Record(26, 0, "12\0T\0"s) + Record(26, 0, "genchat\0T\0"s) +
                            Record(3, 13) + Record(3, 14) + Record(3, 0) + Record(2, 0) +
                            Record(6, 6969) + Record(0xFFFF, 12);
  const QueueView v = ViewQueue(WalkNetFile(bytes), exported, 0, all);
  struct Want {
    std::uint16_t type, subtype;
    const char* sub_text;
    std::size_t count;
    Fate fate;
    const char* why;
  } want[] = {
      {2, 0, "", 1, Fate::ByNumber, "email by user number"},
      {3, 0, "", 1, Fate::Other, "no entry takes this type"},
      {3, 12, "", 2, Fate::Taken, "taken by line 2, sub 12"},  // the first of two
      {3, 13, "", 1, Fate::Post, "the SUB: line 4 is not flagged Y"},
      {3, 14, "", 1, Fate::Post, "no SUB: line for this sub"},
      {6, 0, "", 1, Fate::Other, "no entry takes this type"},
      {7, 0, "", 1, Fate::Taken, "taken by line 1, the netmail entry"},
      {26, 0, "12", 1, Fate::Taken, "taken by line 2, sub 12"},
      {26, 0, "genchat", 1, Fate::Taken, "taken by line 5, sub GENCHAT"},
      {0xFFFF, 0, "", 1, Fate::Consumed, "taken by an earlier run"},
  };
  ASSERT_EQ(v.groups.size(), std::size(want));
  for (std::size_t i = 0; i < v.groups.size(); ++i) {
    const QueueGroup& g = v.groups[i];
    // Only type 3 keeps its subtype in the group: 6969 of the report and 12 of the consumed record
    // both appear as 0. A type 3 post with subtype 0 must not fall to GENCHAT either, though that
    // entry's sub_type is 0 too.
    EXPECT_EQ(g.msg_type, want[i].type) << i;
    EXPECT_EQ(g.msg_subtype, want[i].subtype) << i;
    EXPECT_EQ(g.sub_text, want[i].sub_text) << i;
    EXPECT_EQ(g.count, want[i].count) << i;
    EXPECT_EQ(g.fate, want[i].fate) << i;
    EXPECT_NE(g.why.find(want[i].why), std::string::npos) << i << ": " << g.why;
  }
  // These are the posts to subs 13 and 14. Senders holds system 1 once, although all eleven
  // records come from it.
  EXPECT_EQ(v.by_fate[static_cast<int>(Fate::Post)], 2u);
  EXPECT_EQ(v.senders, (std::vector<std::uint16_t>{1}));
}

TEST(QueueView, MessagesWithoutAReachableEntryAreNotTaken) {
  // Without entries even netmail has no taker. The 0 says that the export pass runs to its end.
  const QueueView none = ViewQueue(WalkNetFile(Record(7, 0)), {}, 0, {});
  ASSERT_EQ(none.groups.size(), 1u);
  EXPECT_EQ(none.groups[0].fate, Fate::Other);
  EXPECT_NE(none.groups[0].why.find("there is no MAIL: line"), std::string::npos);

  // The pass stops reading at line 3: the entry on line 5 is never reached.
  const QueueView stopped = ViewQueue(WalkNetFile(Record(7, 0)), {Mail(5)}, 3, {Mail(5)});
  ASSERT_EQ(stopped.groups.size(), 1u);
  EXPECT_EQ(stopped.groups[0].fate, Fate::Stopped);
  EXPECT_NE(stopped.groups[0].why.find("the export pass stops at line 3, above its entry (line 5"),
            std::string::npos)
      << stopped.groups[0].why;

  // The export pass compares the text as written: "012" is not sub 12.
  const QueueView other_text =
      ViewQueue(WalkNetFile(Record(26, 0, "012\0T\0"s)), {Sub(2, 12, true)}, 0, {Sub(2, 12, true)});
  ASSERT_EQ(other_text.groups.size(), 1u);
  EXPECT_EQ(other_text.groups[0].fate, Fate::Post) << other_text.groups[0].why;

  // A sub type text whose NUL the queue index does not find within its
  // first 32 bytes is no sub's, in the view as in the pass.
  const std::vector<ConfigEntry> genchat = {Sub(2, 0, true, "GENCHAT")};
  // The first body has no NUL at all. In the second the NUL comes after 7 + 30 = 37 characters,
  // beyond the 32 searched, so neither may match GENCHAT.
  for (const std::string& body : {"GENCHAT"s, "GENCHAT" + std::string(30, ' ') + "\0T\0"s}) {
    const QueueView unread = ViewQueue(WalkNetFile(Record(26, 0, body)), genchat, 0, genchat);
    ASSERT_EQ(unread.groups.size(), 1u);
    EXPECT_EQ(unread.groups[0].fate, Fate::Post) << unread.groups[0].why;
  }
}

}  // namespace
}  // namespace rovane::tools
