// Import for a WWIV 5 board: posts of type 26 with their sub type as text,
// and header dates from the stored messages, that never give two different
// posts of a sub one duplicate key, in one run or across runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "e2e/import_fixture.h"
#include "import/import.h"
#include "platform/fault.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

constexpr std::uint32_t kFidoDate = 1705312800;  // 15 Jan 24  10:00:00 UTC

StoredMessage Post(const std::string& subject, const std::string& date,
                   const std::string& text = "Hello\r") {
  return StoredMessage{MakeFidoHeader("Ann", "All", subject, date), text + '\0'};
}

TEST_F(ImportRun, Wwiv5PostsAreType26WithTheirSubAndDatesOfTheirOwn) {
  WriteFile(dir_ / "data/FIDO.NET", "WWIV: 5\n"s + kImportConfig + "SUB: GENCHAT 5 fido/chat CHAT Y\n");
  StoredMessage mail = NetmailTo("Sysop");
  mail.header.DateTime = "15 Jan 24  10:00:00";
  Put("fido/netmail/2.msg", mail);
  // Two posts with one subject and one date: a WWIV 5 board keeps both only
  // when their dates differ. The third is the first once more: it gets the
  // first one's date, so that the board drops it.
  Put("fido/echo/2.msg", Post("Same", "15 Jan 24  10:00:00"));
  Put("fido/echo/3.msg", Post("Same", "15 Jan 24  10:00:00", "Hello again\r"));
  Put("fido/echo/4.msg", Post("Same", "15 Jan 24  10:00:00"));
  Put("fido/chat/2.msg", Post("Chat", "no date at all"));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;

  const std::vector<NetRecord> recs = Packet();
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(recs[0].header.msg_type, kMsgEmailByName);
  EXPECT_EQ(recs[0].header.date, kFidoDate);
  const struct {
    std::string body;
    std::uint32_t date;
  } posts[] = {
      {"3\0Same\0Ann\r\n15 Jan 24  10:00:00\r\nTo: All\r\n\r\nHello\r\n"s, kFidoDate},
      {"3\0Same\0Ann\r\n15 Jan 24  10:00:00\r\nTo: All\r\n\r\nHello again\r\n"s, kFidoDate + 1},
      {"3\0Same\0Ann\r\n15 Jan 24  10:00:00\r\nTo: All\r\n\r\nHello\r\n"s, kFidoDate},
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

// The board's duplicate check spans days; the keys given are kept in
// ROVANE.KEY for the runs that follow.
TEST_F(ImportRun, Wwiv5PostKeysHoldAcrossRuns) {
  WriteFile(dir_ / "data/FIDO.NET", "WWIV: 5\n"s + kImportConfig);
  const std::string date = "15 Jan 24  10:00:00";
  Put("fido/echo/2.msg", Post("Same", date));
  Put("fido/echo/3.msg", Post("Tagged", date, "\x01MSGID: 1:2/3 0000abcd\rFirst route\r"));
  ASSERT_EQ(Run().status, 0);
  ASSERT_EQ(Packet().size(), 2u);
  const std::string keys = ReadFile(dir_ / "data/ROVANE.KEY");
  EXPECT_EQ(keys.substr(0, 4), "RKEY");
  EXPECT_EQ(keys.size(), 16u + 2 * 44);

  // A later run: a different post with the same title and date, the first
  // post once more, the tagged one by another route (same MSGID, other
  // text), and one with a MSGID of its own.
  Put("fido/echo/4.msg", Post("Same", date, "Another post\r"));
  Put("fido/echo/5.msg", Post("Same", date));
  Put("fido/echo/6.msg", Post("Tagged", date, "\x01MSGID: 1:2/3 0000abcd\rSecond route\r"));
  Put("fido/echo/7.msg", Post("Tagged", date, "\x01MSGID: 1:2/3 0000abce\rFirst route\r"));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<NetRecord> recs = Packet("P2.NET");
  ASSERT_EQ(recs.size(), 4u);
  const std::uint32_t want[] = {kFidoDate + 1, kFidoDate, kFidoDate, kFidoDate + 1};
  for (std::size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(recs[i].header.date, want[i]) << i;
  EXPECT_EQ(ReadFile(dir_ / "data/ROVANE.KEY").size(), 16u + 4 * 44);
  EXPECT_TRUE(RunRovane({"--dump", "data/ROVANE.KEY"}, dir_.path()).output.find(
                  "post keys, 192 bytes, 4 keys") != std::string::npos);
}

// A stopped run's packet is published by the next run before it imports,
// and the keys of its posts count as given, though the stopped run never
// wrote them to the file.
TEST_F(ImportRun, Wwiv5KeysOfAStoppedRunsPacketCount) {
  WriteFile(dir_ / "data/FIDO.NET", "WWIV: 5\n"s + kImportConfig);
  NetHeader h;
  h.to_system = 5;
  h.from_system = 2;
  h.msg_type = 26;
  h.date = kFidoDate;
  const std::string left = BuildNetMessageWithLength(h, "3\0SAME\0Ann\r\nx\r\nold\r\n"s);
  WriteFile(dir_ / "data/.rovane-packet-999999999-0123456789abcdef-1", left);
  Put("fido/echo/2.msg", Post("Same", "15 Jan 24  10:00:00", "A new one\r"));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFile(dir_ / "data/P1.NET"), left);
  ASSERT_EQ(Packet("P2.NET").size(), 1u);
  EXPECT_EQ(Packet("P2.NET")[0].header.date, kFidoDate + 1);
  EXPECT_EQ(ReadFile(dir_ / "data/ROVANE.KEY").size(), 16u + 2 * 44);
}

// ROVANE.KEY cannot be replaced (an I/O error on its rename, a full disk):
// the packet waits hidden until its keys are kept, and the next run never
// gives another post the key of one it holds.
TEST_F(ImportRun, Wwiv5PacketWaitsUntilItsKeysAreKept) {
  const struct {
    const char* what;
    fault::Op op;
    int nth;  // the marked copy's swap is the first rename; its copy, record and entries the first writes
    int errnum;
  } cases[] = {{"rename", fault::Op::Rename, 2, EIO}, {"full disk", fault::Op::Write, 4, ENOSPC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "data");
    WriteFile(dir_ / "data/FIDO.NET",
              "WWIV: 5\nNODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
              "MAIL: " +
                  dir_ / "fido/netmail" + "\nSUB: 3 5 " + dir_ / "fido/echo" + " ECHO_ONE Y\n");
    std::filesystem::remove_all(dir_ / "fido/echo");
    MakeDirs(dir_ / "fido/echo");
    Put("fido/echo/2.msg", Post("Same", "15 Jan 24  10:00:00"));
    {
      RunState rs;
      std::ostringstream out, err;
      rs.listing.out = &out;
      rs.listing.err = &err;
      ConfigReading reading;
      fault::FailNth(c.op, c.nth, c.errnum);
      Import(rs, reading, {"rovane", dir_ / "data"});
      fault::Reset();
      EXPECT_TRUE(rs.listing.failed);
      EXPECT_NE(out.str().find("Can't write to " + (dir_ / "data/ROVANE.KEY")), std::string::npos)
          << out.str();
      EXPECT_FALSE(Exists(dir_ / "data/P1.NET")) << out.str();
    }
    Put("fido/echo/3.msg", Post("Same", "15 Jan 24  10:00:00", "Another post\r"));
    const RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(Packet("P1.NET").size(), 1u);
    ASSERT_EQ(Packet("P2.NET").size(), 1u);
    EXPECT_EQ(Packet("P1.NET")[0].header.date, kFidoDate);
    EXPECT_EQ(Packet("P2.NET")[0].header.date, kFidoDate + 1) << "two posts with one key";
    EXPECT_EQ(ReadFile(dir_ / "data/ROVANE.KEY").size(), 16u + 2 * 44);
  }
}

// A key file that cannot be trusted is never replaced, and no post is
// given a key without it: the posts wait, unmarked; netmail goes on.
TEST_F(ImportRun, Wwiv5PostsWaitWhileTheKeyFileIsDamaged) {
  WriteFile(dir_ / "data/FIDO.NET", "WWIV: 5\n"s + kImportConfig);
  WriteFile(dir_ / "data/ROVANE.KEY", "RKEY garbage");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  Put("fido/echo/2.msg", Post("Same", "15 Jan 24  10:00:00"));
  const std::string before = ReadFile(dir_ / "fido/echo/2.msg");
  const RunResult r = Run();
  EXPECT_EQ(r.status, 1) << r.output;
  ASSERT_EQ(Packet().size(), 1u);
  EXPECT_EQ(Packet()[0].header.msg_type, kMsgEmailByName);
  EXPECT_EQ(ReadFile(dir_ / "fido/echo/2.msg"), before);
  EXPECT_EQ(ReadFile(dir_ / "data/ROVANE.KEY"), "RKEY garbage");
  EXPECT_NE(r.output.find("ROVANE.KEY is damaged at offset 0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("1 WWIV 5 post not imported, left for a later run"), std::string::npos)
      << r.output;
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
