// The network file's one reader: every record framed with its node list,
// a record cut short handed out last with where it is cut, the same from
// a file read in blocks as from bytes in memory.
#include "formats/net_file.h"

#include <gtest/gtest.h>

#include "support/packet.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

using namespace std::string_literals;

// What the reader said of one frame, with the body copied out of the reader's view so it can be
// compared after the reader has moved on.
struct Seen {
  std::int64_t offset;
  NetCut cut;
  std::vector<std::uint16_t> nodes;
  std::string body;  // as far as the file goes
};

// Nodes and body are fetched before the next call of Next. Both must succeed for a cut record as
// well: the cut is reported in the frame, and failed() stays false.
std::vector<Seen> ReadAll(NetFileReader& reader) {
  std::vector<Seen> seen;
  NetFrame f;
  while (reader.Next(f)) {
    Seen s{f.offset, f.cut, {}, {}};
    std::string_view body;
    EXPECT_TRUE(reader.Nodes(f, s.nodes));
    // The limit of 1000 exceeds each body in these tests, so a short result comes from the file's
    // end and not from the limit.
    EXPECT_TRUE(reader.Body(f, 1000, body));
    s.body = body;
    seen.push_back(s);
  }
  EXPECT_FALSE(reader.failed());
  return seen;
}

// The list length and body length are given apart from the bytes, so a header can promise more
// than follows, such as 9 bytes with only "sho" behind it.
std::string Record(std::uint16_t list_len, const std::string& nodes, const std::string& body,
                   std::uint32_t length) {
  NetHeader h;
  h.msg_type = kMsgNewPost;
  h.list_len = list_len;
  h.length = length;
  return test::BuildNetMessage(h, nodes + body);
}

TEST(NetFileReader, FramesEveryRecordAndStopsAtTheOneCutShort) {
  // 24 bytes of header, 4 of node list and 5 of body put the next record at 33. The plain record
  // takes 28, so the whole file ends at 61.
  const std::string routed = Record(2, "\x07\x00\x08\x00"s, "12\0T\0"s, 5);
  const std::string plain = Record(0, "", "mail", 4);
  const struct {
    const char* what;
    std::string bytes;
    std::vector<Seen> want;
    // Where the reader stands at the end: past the last whole record, which is the start of a cut
    // one. With the body cut, that is 28 although "sho" was handed out.
    std::int64_t pos;
  } cases[] = {
      {"whole", routed + plain, {{0, NetCut::None, {7, 8}, "12\0T\0"s}, {33, NetCut::None, {}, "mail"}}, 61},
      {"header cut", routed + plain.substr(0, 10), {{0, NetCut::None, {7, 8}, "12\0T\0"s}, {33, NetCut::Header, {}, ""}}, 33},
      {"node list cut", Record(3, "\x01\x00"s, "", 0), {{0, NetCut::Nodes, {}, ""}}, 0},
      {"body cut", plain + Record(0, "", "sho", 9), {{0, NetCut::None, {}, "mail"}, {28, NetCut::Body, {}, "sho"}}, 28},
      {"empty", "", {}, 0},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    test::WriteFile(dir / "s1.NET", c.bytes);
    File file;
    ASSERT_TRUE(file.Open(dir / "s1.NET", OpenMode::Read));
    NetFileReader from_file(file, static_cast<std::int64_t>(c.bytes.size()));
    NetFileReader from_memory(c.bytes);
    // One set of expectations serves both readers, so reading in blocks and reading from memory
    // cannot drift apart.
    for (NetFileReader* reader : {&from_file, &from_memory}) {
      const std::vector<Seen> seen = ReadAll(*reader);
      ASSERT_EQ(seen.size(), c.want.size()) << c.what;
      for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].offset, c.want[i].offset) << c.what << " " << i;
        EXPECT_EQ(seen[i].cut, c.want[i].cut) << c.what << " " << i;
        EXPECT_EQ(seen[i].nodes, c.want[i].nodes) << c.what << " " << i;
        EXPECT_EQ(seen[i].body, c.want[i].body) << c.what << " " << i;
      }
      EXPECT_EQ(reader->pos(), c.pos) << c.what;
    }
  }
}

// A file that shrinks under the reader is damaged where it now ends: an
// error all the same, though the system gives no reason for it.
TEST(NetFileReader, AFileShorterThanItsSizeIsDamagedWhereItEnds) {
  const std::string bytes = Record(0, "", "mail", 4) + Record(0, "", "more", 4);
  test::TempDir dir;
  test::WriteFile(dir / "s1.NET", bytes.substr(0, 40));
  File file;
  ASSERT_TRUE(file.Open(dir / "s1.NET", OpenMode::Read));
  NetFileReader reader(file, static_cast<std::int64_t>(bytes.size()));
  NetFrame f;
  while (reader.Next(f)) {
  }
  ASSERT_TRUE(reader.failed());
  EXPECT_TRUE(reader.error().IsDamaged());
  EXPECT_EQ(reader.error().reason, 0);
  EXPECT_EQ(reader.error().at, 40);
  EXPECT_EQ(reader.error().file, dir / "s1.NET");
}

}  // namespace
}  // namespace rovane
