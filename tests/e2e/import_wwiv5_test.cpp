// Import for a WWIV 5 board: posts of type 26 with their sub type as text,
// and header dates from the stored messages, never two alike in a run.
#include <gtest/gtest.h>

#include "e2e/import_fixture.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

constexpr std::uint32_t kFidoDate = 1705312800;  // 15 Jan 24  10:00:00 UTC

StoredMessage Post(const std::string& subject, const std::string& date) {
  return StoredMessage{MakeFidoHeader("Ann", "All", subject, date), "Hello\r\0"s};
}

TEST_F(ImportRun, Wwiv5PostsAreType26WithTheirSubAndDatesOfTheirOwn) {
  WriteFile(dir_ / "data/FIDO.NET", "WWIV: 5\n"s + kImportConfig + "SUB: GENCHAT 5 fido/chat CHAT Y\n");
  StoredMessage mail = NetmailTo("Sysop");
  mail.header.DateTime = "15 Jan 24  10:00:00";
  Put("fido/netmail/2.msg", mail);
  // Two posts with one subject and one date: a WWIV 5 board keeps both only
  // when their dates differ.
  Put("fido/echo/2.msg", Post("Same", "15 Jan 24  10:00:00"));
  Put("fido/echo/3.msg", Post("Same", "15 Jan 24  10:00:00"));
  Put("fido/chat/2.msg", Post("Chat", "no date at all"));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;

  const std::vector<NetRecord> recs = Packet();
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0].header.msg_type, kMsgEmailByName);
  EXPECT_EQ(recs[0].header.date, kFidoDate);
  const struct {
    std::string body;
    std::uint32_t date;
  } posts[] = {
      {"3\0Same\0Ann\r\n15 Jan 24  10:00:00\r\nTo: All\r\n\r\nHello\r\n"s, kFidoDate + 1},
      {"3\0Same\0Ann\r\n15 Jan 24  10:00:00\r\nTo: All\r\n\r\nHello\r\n"s, kFidoDate + 2},
      {"GENCHAT\0Chat\0Ann\r\nno date at all\r\nTo: All\r\n\r\nHello\r\n"s, kImportNow},
  };
  for (std::size_t i = 0; i < std::size(posts); ++i) {
    const NetHeader& h = recs[i + 1].header;
    EXPECT_EQ(h.msg_type, 26) << i;
    EXPECT_EQ(h.msg_subtype, 0) << i;
    EXPECT_EQ(h.to_system, 5) << i;
    EXPECT_EQ(h.from_system, 2) << i;
    EXPECT_EQ(h.date, posts[i].date) << i;
    EXPECT_EQ(h.length, posts[i].body.size()) << i;
    EXPECT_EQ(recs[i + 1].body, posts[i].body) << i;
  }
  EXPECT_NE(Listing(r.output).find("Sub GENCHAT:\n"), std::string::npos) << r.output;
}

TEST_F(ImportRun, Wwiv4PostsStayType5AtTheRunsTime) {
  Put("fido/echo/2.msg", Post("Same", "15 Jan 24  10:00:00"));
  Put("fido/echo/3.msg", Post("Same", "15 Jan 24  10:00:00"));
  ASSERT_EQ(Run().status, 0);
  for (const NetRecord& rec : Packet()) {
    EXPECT_EQ(rec.header.msg_type, kMsgPostToHost);
    EXPECT_EQ(rec.header.msg_subtype, 3);
    EXPECT_EQ(rec.header.date, kImportNow);
    EXPECT_EQ(rec.body, "Same\0Ann\r\n15 Jan 24  10:00:00\r\nTo: All\r\n\r\nHello\r\n"s);
  }
}

}  // namespace
}  // namespace rovane::test
