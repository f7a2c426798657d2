// The dumpers on records the example site has none of, and on every kind
// of damage: what they show and the offset they report it at.
#include <gtest/gtest.h>

#include <sstream>

#include "core/run_state.h"
#include "formats/area_stats.h"
#include "stats/report.h"
#include "support/node_list.h"
#include "support/packet.h"
#include "support/stored_message.h"
#include "tools/dump_parts.h"

namespace rovane::tools {
namespace {

using namespace std::string_literals;

// Builds one record from system 1 to system 7. A list_len given here goes into the header only:
// the caller has to insert the node numbers itself.
std::string Net(std::uint16_t type, const std::string& body, std::uint16_t list_len = 0) {
  NetHeader h;
  h.to_system = 7;
  h.from_system = 1;
  h.msg_type = type;
  h.list_len = list_len;
  return test::BuildNetMessageWithLength(h, body);
}

TEST(Dump, RoutedPostConsumedMarkAndReportAreShown) {
  // The body of a type 26 post is the sub type as text, the title, the sender, the date and then
  // the message. The s suffix keeps the NULs, which a plain literal would end at.
  const std::string routed = Net(26, "12\0Multi\0Sysop #1\r\nTue\r\nHi\r\n"s, 2);
  RunState rs;
  Config cfg;
  cfg.LocalNode = 1;
  cfg.FidoZone = 1;
  rs.Ldata.push_back({"Mail", 0, 1, 2, 3, 40, 50, ""});
  const std::string report =
      EncodeNetMessage(ReportHeader(rs, cfg, 1000), EncodeReportBody(rs, cfg));
  // The node list belongs between the 24-byte header and the body: 8 and 9 as 16-bit little-endian
  // numbers. That makes 24 + 4 + 28 = 56 bytes, so the consumed record starts at offset 56. With
  // its 30 bytes and the report's 24 + 16 + 60 the total is 186.
  const std::string bytes = routed.substr(0, 24) + "\x08\x00\x09\x00"s + routed.substr(24) +
                            Net(0xFFFF, "gone\r\n") + report;
  std::ostringstream out;
  EXPECT_TRUE(DumpNetFile(out, bytes, "WWIV queue")) << out.str();
  for (const char* part : {
           "WWIV queue, 186 bytes, 3 records\n",
           "record 1 at offset 0, 56 bytes\n",
           "  msg_type 26 (post with its sub type as text), msg_subtype 0, list_len 2, method 0\n",
           "  to the nodes: 8 9\n  sub type   12\n  title      Multi\n",
           "record 2 at offset 56, 30 bytes\n",
           "  msg_type 65535 (consumed)",
           "  body (its type is gone), 6 bytes:\n    gone\n",
           "  msg_type 6 (traffic report), msg_subtype 6969",
           "LocalNode 1, FidoNode 0, FidoNet 0, FidoZone 1, version \"1.05\"\n",
           "  Mail                                           0     1         2         3          "
           "40"
           "          50\n",
       }) {
    EXPECT_NE(out.str().find(part), std::string::npos) << part << "\n" << out.str();
  }
}

TEST(Dump, TextSubTypeOfAStatisticsRecordShownAsText) {
  // The name, a NUL and the text come first, and zeros fill the rest of the 60 bytes. The four
  // bytes put in front below stand for the period start.
  std::string rec("CHAT\0GENCHAT", 12);
  rec.resize(60, '\0');
  std::ostringstream out;
  EXPECT_TRUE(DumpStatistics(out, std::string(4, '\0') + rec));
  EXPECT_NE(out.str().find("  CHAT                                     GENCHAT "), std::string::npos)
      << out.str();
}

TEST(Dump, MsgIdSerialsByQueueRecord) {
  std::ostringstream out;
  // A line holds a queue, its first record, a record count and the first serial. Records 0 to 15
  // therefore take 386d4380 to 386d438f, which is 16 serials, and the next line carries on with
  // record 16 at 386d4390.
  EXPECT_TRUE(DumpMsgIdSerial(out, "386d4390\ns7 0 16 386d4380\ns7 16 1 386d4390\n"));
  EXPECT_EQ(out.str(),
            "MSGID serials, 43 bytes\n"
            "  last reserved 386d4390: the next run's serials start at 386d4391\n"
            "  s7.NET (its work file) records 0-15: serials 386d4380-386d438f\n"
            "  s7.NET (its work file) records 16-16: serials 386d4390-386d4390\n");
}

// A dumper has to return false and also print where the damage lies. Offsets count from the start
// of the whole input, not of the record or field.
TEST(Dump, DamageIsReportedWithItsOffset) {
  const std::string msg = test::BuildStoredMessage({test::MakeFidoHeader("a", "b", "c"), "x"});
  // 4 bytes of period start, one whole record of 60 and 7 bytes left over, so the damage begins at
  // 64.
  const std::string stats(4 + 60 + 7, '\0');
  // A header that no writer of stored messages makes: a text field filled
  // to its last byte, a date of no form.
  std::string no_nul = msg;
  // As many bytes go in as come out, so the fields behind the subject keep their offsets. The same
  // holds for the two dates below.
  no_nul.replace(72, 72, std::string(72, 'S'));
  std::string no_date = msg;
  no_date.replace(144, 20, std::string("yesterday\0", 10) + std::string(10, '\0'));
  std::string bad_time = msg;
  // The form of this date is right and only the hour is out of range, so a check of the layout
  // alone would let it through.
  bad_time.replace(144, 20, std::string("01 Jan 24  25:00:00\0", 20));
  struct Case {
    const char* what;
    // This type picks the two-argument form of DumpStoredMessage. DumpNetFile also wants a title,
    // so it is wrapped in lambdas without captures, which convert to a plain function pointer.
    bool (*dump)(std::ostream&, std::string_view);
    std::string bytes;
    const char* says;
  } cases[] = {
      {"short stored message", DumpStoredMessage, msg.substr(0, 100),
       "DAMAGED at offset 100: the file ends inside the 190-byte header"},
      {"subject without its NUL", DumpStoredMessage, no_nul,
       "DAMAGED at offset 72: subject has no NUL in its 72 bytes"},
      {"date that is no date", DumpStoredMessage, no_date,
       "DAMAGED at offset 144: DateTime \"yesterday\" is no date"},
      {"date with hour 25", DumpStoredMessage, bad_time,
       "DAMAGED at offset 144: DateTime \"01 Jan 24  25:00:00\" is no date"},
      {"node list of 141 bytes", DumpNodeList,
       test::BuildNodeList({{1, "1", "A"}, {2, "2", "B"}}) + "12345",
       "DAMAGED at offset 136: 5 bytes after the last whole record"},
      {"statistics with a remainder", DumpStatistics, stats,
       "DAMAGED at offset 64: 7 bytes after the last whole 60-byte record"},
      {"MSGID range out of order", DumpMsgIdSerial, "386d4390\ns7 1 16 386d4380\n",
       "DAMAGED at offset 9: line 2 is no line of the file"},
      {"MSGID range above the last serial", DumpMsgIdSerial, "386d4390\ns7 0 32 386d4380\n",
       "DAMAGED at offset 9: line 2: serials 386d4380-386d439f of s7.NET reach above the last "
       "reserved serial, 386d4390 (the export waits until the file is restored or removed)"},
      {"statistics without a period", DumpStatistics, "abc",
       "DAMAGED at offset 0: 3 bytes are too few"},
      {"title without its NUL",
       [](std::ostream& o, std::string_view b) { return DumpNetFile(o, b, "WWIV queue"); },
       Net(3, "no title end"), "DAMAGED at offset 36: the body ends inside the title"},
      {"email without its date line",
       [](std::ostream& o, std::string_view b) { return DumpNetFile(o, b, "WWIV queue"); },
       Net(7, "BOB\0Hi\0JOE #1\r\nMon"s),
       "DAMAGED at offset 42: the body ends inside the date line"},
      {"report of 17 bytes",
       [](std::ostream& o, std::string_view b) { return DumpNetFile(o, b, "WWIV packet"); },
       Net(6, std::string(17, '\0')), "DAMAGED at offset 40: 1 bytes after the last whole"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    // For bodies that end early, the offset is the end of the record: 24 + 12 = 36 for the title
    // and 24 + 18 = 42 for the date line. The 17-byte report has its 16-byte head and one byte
    // over, found at 24 + 16 = 40.
    EXPECT_FALSE(c.dump(out, c.bytes)) << c.what;
    EXPECT_NE(out.str().find(c.says), std::string::npos) << c.what << "\n" << out.str();
  }
}

TEST(Dump, StoredMessageCharsetAndItsTextDecoded) {
  // Puts the kludge at the very start of the text. Where a case gives a kludge, its \x01 is a
  // literal of its own, because the C of CHRS is a hex digit and would be read as part of the
  // escape.
  const auto msg = [](const std::string& kludge, const std::string& subject,
                      const std::string& text) {
    return test::BuildStoredMessage({test::MakeFidoHeader("Joe", "All", subject), kludge + text});
  };
  const struct {
    const char* what;
    std::string bytes;
    // Asks for the text decoded and shown in UTF-8. When it is false, bytes outside ASCII are
    // printed as \xNN. CP437 byte 0x81 decodes to u with an umlaut, C3 BC in UTF-8.
    bool utf8;
    std::vector<std::string> parts;
  } cases[] = {
      {"UTF-8 as bytes", msg("\x01" "CHRS: UTF-8 4\r", "M\xC3\xBC", "M\xC3\xBCnchen\r"), false,
       {"  character set: UTF-8, known to the C library\n", "subject       M\\xC3\\xBC\n",
        "    M\\xC3\\xBCnchen\n"}},
      {"UTF-8 decoded", msg("\x01" "CHRS: UTF-8 4\r", "M\xC3\xBC", "M\xC3\xBCnchen\r"), true,
       {"subject       M\xC3\xBC\n", ", read as UTF-8 and shown in UTF-8 (",
        "    M\xC3\xBCnchen\n"}},
      {"old name", msg("\x01" "CHRS: IBMPC 2\r", "Hi", "\xC9\xCD\r"), true,
       {"  character set: CP437 (written IBMPC), known to the C library\n",
        "    \xE2\x95\x94\xE2\x95\x90\n"}},
      {"no kludge: CP437", msg("", "Hi", "M\x81nchen\r"), true,
       {"  character set: none named (no CHRS or CHARSET kludge)\n", ", read as CP437 and",
        "    M\xC3\xBCnchen\n"}},
      {"a set the library lacks", msg("\x01" "CHARSET: KLINGON\r", "Hi", "M\x81\r"), true,
       {"  character set: KLINGON, not known to the C library\n",
        ", not decoded: the C library does not know KLINGON (", "    M\\x81\n"}},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    // A character set the C library does not know is not damage: the dump still succeeds and shows
    // the raw bytes as escapes, even though decoding was asked for.
    EXPECT_TRUE(DumpStoredMessage(out, c.bytes, c.utf8)) << c.what;
    for (const std::string& part : c.parts) {
      EXPECT_NE(out.str().find(part), std::string::npos) << c.what << ": " << part << "\n" << out.str();
    }
  }
}

}  // namespace
}  // namespace rovane::tools
