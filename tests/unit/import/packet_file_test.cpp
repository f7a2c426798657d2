// The import pass's packet: whole records only, published under a free
// name or kept for the next run.
#include "import/packet_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/format.h"
#include "support/packet.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

using namespace std::string_literals;

// Builds packets in memory, writes them to a temporary directory and checks how many leading bytes
// form whole records, then what becomes of a finished packet that can't get its final name. Record
// frames one body as a type 2 message, so tests can join records and cut them at chosen bytes. The
// publishing test opens, appends and publishes in that order on one RunState, whose listing
// collects the error text.
std::string Record(const std::string& body) {
  NetHeader h;
  h.msg_type = 2;
  return test::BuildNetMessageWithLength(h, body);
}

TEST(WholeRecordsLength, StopsBeforeTheFirstRecordCutShort) {
  const std::string one = Record("Hi\0Ann\r\nMon\r\nx\r\n"s), two = Record(std::string(5000, 'y'));
  const struct {
    const char* name;
    std::string bytes;
    std::size_t whole;
  } cases[] = {
      {"empty", "", 0},
      {"two whole", one + two, one.size() + two.size()},
      {"header cut short", one + two.substr(0, 10), one.size()},
      {"body cut short", one + two.substr(0, two.size() - 1), one.size()},
      {"only a header", two.substr(0, 24), 0},
  };
  test::TempDir t;
  for (const auto& c : cases) {
    test::WriteFile(t / "p", c.bytes);
    File f;
    ASSERT_TRUE(f.Open(t / "p", OpenMode::Read));
    EXPECT_EQ(*WholeRecordsLength(f, static_cast<std::int64_t>(c.bytes.size())),
              static_cast<std::int64_t>(c.whole))
        << c.name;
  }
}

TEST(WholeRecordsLength, CountsANodeListOutsideTheLength) {
  NetHeader h;
  h.msg_type = 2;
  h.list_len = 2;
  h.length = 3;
  // The list holds 2 nodes of 2 bytes each, and length 3 covers just "Hi" and its NUL, so routed
  // takes 24 + 4 + 3 = 31 bytes. Cut to 30 it must count as 0; a reader that ignored the list
  // would take 27 bytes for a whole record.
  const std::string routed = test::BuildNetMessage(h, "\x07\x00\x08\x00Hi\0"s);
  const std::string bytes = routed + Record("x");
  test::TempDir t;
  for (std::size_t size : {bytes.size(), routed.size(), routed.size() - 1}) {
    test::WriteFile(t / "p", bytes.substr(0, size));
    File f;
    ASSERT_TRUE(f.Open(t / "p", OpenMode::Read));
    EXPECT_EQ(*WholeRecordsLength(f, static_cast<std::int64_t>(size)),
              static_cast<std::int64_t>(size == routed.size() - 1 ? 0 : size))
        << size;
  }
}

TEST(PublishPacket, KeepsTheRecordsWhenEveryNameWasTakenMeanwhile) {
  test::TempDir t;
  RunState rs;
  std::ostringstream out;
  rs.listing.out = &out;
  Packet packet;
  ASSERT_TRUE(OpenNewPacket(rs, t.path(), packet));
  const std::string tmp = packet.path;
  AppendRecord(rs, packet, Record("Hi\0Ann\r\nMon\r\n"s));
  // The names are taken only after OpenNewPacket has succeeded, so the clash first shows at
  // publishing.
  for (int n = 1; n <= 10; ++n) test::WriteFile(t / Format("P%d.NET", n), "old");
  PublishPacket(rs, packet);
  EXPECT_TRUE(rs.listing.failed);
  EXPECT_EQ(out.str(), "Error,  couldn't open a P*.NET FILE\nImported messages kept in " + tmp +
                           " for the next run\n");
  EXPECT_EQ(test::ReadFile(tmp), Record("Hi\0Ann\r\nMon\r\n"s));
}

}  // namespace
}  // namespace rovane
