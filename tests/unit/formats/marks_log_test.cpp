// The marks log's records, byte for byte as the export pass has always
// written them (8 bytes: the number, and its check with the kind mixed
// in), and read back: a torn or garbled record is damaged at its offset
// and counts for nothing, and the next is appended past the whole ones.
#include "formats/marks_log.h"

#include <gtest/gtest.h>

#include <string>

namespace rovane {
namespace {

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  }
  return out;
}

TEST(MarksLog, RecordsHaveTheirBytes) {
  const std::vector<LogRecord> records = {{LogKind::Mark, 0},
                                          {LogKind::Mark, 0x1234},
                                          {LogKind::Staged, 2},
                                          {LogKind::FirstAnswer, 3},
                                          {LogKind::Answer, 4}};
  const std::string bytes = EncodeLogRecords(records);
  EXPECT_EQ(bytes, Bytes({0, ~0u, 0x1234, ~0x1234u, 2, ~2u ^ 0x53000000, 3, ~3u ^ 0x41000000, 4,
                          ~4u ^ 0x52000000}));
  const LogRecords read = DecodeMarksLog(bytes);
  EXPECT_EQ(read.whole, bytes.size());
  ASSERT_EQ(read.records.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(read.records[i].kind, records[i].kind) << i;
    EXPECT_EQ(read.records[i].value, records[i].value) << i;
  }
  EXPECT_TRUE(Loggable(0));
  EXPECT_TRUE(Loggable(INT32_MAX));
  EXPECT_FALSE(Loggable(-1));
  EXPECT_FALSE(Loggable(std::int64_t{INT32_MAX} + 1));
}

TEST(MarksLog, ADamagedRecordSaysItsOffsetAndCountsForNothing) {
  const std::string one = EncodeLogRecords({{LogKind::Mark, 7}});
  const std::string garbled = Bytes({9, 9});
  const std::string log = one + garbled + one + one.substr(0, 5);
  struct Case {
    std::size_t at;
    const char* what;  // empty: whole
  };
  for (const Case& c : {Case{0, ""}, Case{8, "a record whose check fits no kind"}, Case{16, ""},
                        Case{24, "a record cut short"}, Case{40, "a record cut short"}}) {
    const Expected<LogRecord> r = DecodeLogRecord(log, c.at);
    if (*c.what == '\0') {
      ASSERT_TRUE(r) << c.at;
      EXPECT_EQ(r->value, 7u);
      continue;
    }
    ASSERT_FALSE(r) << c.at;
    EXPECT_TRUE(r.error().IsDamaged());
    EXPECT_EQ(r.error().at, static_cast<std::int64_t>(c.at));
    EXPECT_EQ(r.error().what, c.what);
  }
  const LogRecords read = DecodeMarksLog(log);
  EXPECT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.whole, 24u) << "the next goes past the garbled one, over the cut one";
}

}  // namespace
}  // namespace rovane
