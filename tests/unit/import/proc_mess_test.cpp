// Text conversion of stored messages: line reading, the CR -> CR LF rule,
// the dropped lines and the kludges that steer the import.
#include "import/proc_mess.h"

#include <gtest/gtest.h>

#include <string>

namespace rovane {
namespace {

using namespace std::string_literals;

const std::string kA = "\x01"s;  // kludge lead byte

TEST(ReadLineTest, SplitsAtCrAndInPiecesOf719) {
  const std::string text = "a\nb\x8D" "c\r" + std::string(1000, 'x') + "\r" + "tail";
  std::size_t pos = 0;
  std::string line;
  EXPECT_EQ(ReadLine(text, pos, line), 0);
  EXPECT_EQ(line, "abc\r");
  EXPECT_EQ(ReadLine(text, pos, line), 719);
  EXPECT_EQ(line, std::string(719, 'x'));
  EXPECT_EQ(ReadLine(text, pos, line), 0);
  EXPECT_EQ(line, std::string(281, 'x') + "\r");
  EXPECT_EQ(ReadLine(text, pos, line), -1);
  EXPECT_EQ(line, "tail");
  EXPECT_EQ(ReadLine(text, pos, line), -1);
  EXPECT_EQ(line, "");
}

TEST(ReadLineTest, SkippedBytesDoNotCountTowardAPiece) {
  const std::string text = std::string(700, 'x') + "\n" + std::string(18, 'x') + "\x8D" "yz\r\n";
  std::size_t pos = 0;
  std::string line;
  EXPECT_EQ(ReadLine(text, pos, line), 719);
  EXPECT_EQ(line, std::string(718, 'x') + "y");
  EXPECT_EQ(ReadLine(text, pos, line), 0);
  EXPECT_EQ(line, "z\r");
  EXPECT_EQ(ReadLine(text, pos, line), -1);
  EXPECT_EQ(line, "");
}

TEST(ReadLineTest, KeepsNulAndCountsItAsACharacter) {
  const std::string text = "a\0b\r"s;
  std::size_t pos = 0;
  std::string line;
  EXPECT_EQ(ReadLine(text, pos, line), 0);
  EXPECT_EQ(line, "a\0b\r"s);
}

// Each byte the reader acts on, at every offset of a text whose other
// bytes are near misses (one bit or the high bit away from them): it is
// found where it is, and no near miss is taken for one.
TEST(ReadLineTest, FindsEachLineByteAtEveryOffsetAmongNearMisses) {
  const std::string misses = "\x0c\x0e\x8c\x8e\x8a\x80\xff\x01\x09\x0b\x2d\x20q"s;
  auto filler = [&](std::size_t n) {
    std::string f;
    for (std::size_t i = 0; i < n; ++i) f += misses[i % misses.size()];
    return f;
  };
  const std::string tail = filler(21);
  for (const char special : {'\r', '\n', '\x8d', '\0'}) {
    for (std::size_t k = 0; k < 70; ++k) {
      SCOPED_TRACE(testing::Message() << "byte " << int(static_cast<unsigned char>(special)) << " at " << k);
      const std::string head = filler(k);
      const std::string text = head + special + tail;
      std::size_t pos = 0;
      std::string line;
      if (special == '\r') {
        ASSERT_EQ(ReadLine(text, pos, line), 0);
        EXPECT_EQ(line, head + "\r");
        ASSERT_EQ(ReadLine(text, pos, line), -1);
        EXPECT_EQ(line, tail);
      } else {
        ASSERT_EQ(ReadLine(text, pos, line), -1);
        EXPECT_EQ(line, special == '\0' ? text : head + tail);  // a NUL is kept, LF and 0x8D not
      }
    }
  }
}

struct TextCase {
  const char* name;
  std::uint16_t sub_type;
  std::string text;
  std::string want;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ProcMessText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProcMessText, Converts) {
  const TextCase& c = GetParam();
  Config cfg;
  ImportedMessage m;
  AreaEntry e;
  e.sub_type = c.sub_type;
  m.tname = "All";
  cfg.LocalNode = 7;
  EXPECT_EQ(ProcMess(cfg, e, c.text, m), static_cast<std::int32_t>(c.want.size()));
  EXPECT_EQ(m.text, c.want);
}

const std::string kLong(1000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcMessText,
    ::testing::Values(
        TextCase{"CrBecomesCrLfAndFinalNulCopiesNothing", 0, "Hello\r\nWorld\r\0"s,
                 "Hello\r\nWorld\r\n"},
        TextCase{"LfAndSoftCrDropped", 0, "one\ntwo\rA\x8D" "B\r", "onetwo\r\nAB\r\n"},
        TextCase{"LeadingEmptyLinesDroppedAcrossKludges", 0,
                 "\r\r" + kA + "PID: x\r\rHi\r\rBye\r", "Hi\r\n\r\nBye\r\n"},
        TextCase{"EchomailGetsToLineAndKeepsEmptyLines", 3, "\r\rHi\r",
                 "To: All\r\n\r\n\r\n\r\nHi\r\n"},
        TextCase{"EchomailWithoutText", 3, "", "To: All\r\n\r\n"},
        TextCase{"NetmailWithoutText", 0, "", ""},
        TextCase{"DropListIsCaseSensitiveAndByPrefix", 0,
                 "AREA:TEST\rSEEN-BY: 1/2\rEID:x\rTOPTEN LIST\rFMPT\r"
                 "seen-by: 1/2\rAREA :TEST\r",
                 "seen-by: 1/2\r\nAREA :TEST\r\n"},
        TextCase{"UnknownAndMalformedKludgesDropped", 0,
                 "A\r" + kA + "MSGID: 1\r" + kA + "FMPT3\r" + kA + "intl 1:2/3 1:4/5\rB\r",
                 "A\r\nB\r\n"},
        TextCase{"NulHidesRestOfLineIncludingCr", 0, "ab\0cd\ref\r"s, "abef\r\n"},
        TextCase{"LastLineWithoutCrKeptAsIs", 0, "a\rlast", "a\r\nlast"},
        TextCase{"LongLineRejoinsFromPieces", 0, kLong + "\r", kLong + "\r\n"},
        // Each piece meets the drop list on its own.
        TextCase{"PieceStartingLikeControlLineDropped", 0,
                 std::string(719, 'y') + "AREA:rest\r", std::string(719, 'y')},
        TextCase{"OtherGateMarkKeepsGoing", 0, kA + "DUZODUZE: 42 NET N1 U2\rHi\r", "Hi\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct KludgeCase {
  const char* name;
  std::string text;
  std::int16_t point, to_point, dest_net, dest_node, zone, fnet, fnode, duzo;
};
void PrintTo(const KludgeCase& c, std::ostream* os) { *os << c.name; }

class ProcMessKludges : public ::testing::TestWithParam<KludgeCase> {};

// Own address 1:100/1; the header said origin 234/5, destination 100/1.
TEST_P(ProcMessKludges, SetAddresses) {
  const KludgeCase& c = GetParam();
  Config cfg;
  ImportedMessage m;
  AreaEntry e;
  cfg.FidoZone = 1;
  cfg.FidoNet = 100;
  cfg.FidoNode = 1;
  cfg.LocalNode = 7;
  m.from.zone = 1;
  m.from.net = 234;
  m.from.node = 5;
  m.destNet = 100;
  m.destNode = 1;
  ProcMess(cfg, e, c.text, m);
  EXPECT_EQ(m.from.point, c.point);
  EXPECT_EQ(m.ToPoint, c.to_point);
  EXPECT_EQ(m.destNet, c.dest_net);
  EXPECT_EQ(m.destNode, c.dest_node);
  EXPECT_EQ(m.from.zone, c.zone);
  EXPECT_EQ(m.from.net, c.fnet);
  EXPECT_EQ(m.from.node, c.fnode);
  EXPECT_EQ(m.DUZOduze, c.duzo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcMessKludges,
    ::testing::Values(
        KludgeCase{"None", "Hi\r", 0, 0, 100, 1, 1, 234, 5, 0},
        KludgeCase{"FmptTopt", kA + "FMPT 6\r" + kA + "TOPT 2\r", 6, 2, 100, 1, 1, 234, 5, 0},
        KludgeCase{"Intl", kA + "INTL 2:250/1 1:234/5\r", 0, 0, 250, 1, 1, 234, 5, 0},
        KludgeCase{"IntlOtherZoneOrigin", kA + "INTL 1:100/1 2:250/3\r", 0, 0, 100, 1, 2, 250, 3,
                   0},
        // Faddress resets the point: FMPT before INTL is lost, after it stands.
        KludgeCase{"FmptBeforeIntl", kA + "FMPT 3\r" + kA + "INTL 1:2/3 1:4/5\r", 0, 0, 2, 3, 1,
                   4, 5, 0},
        KludgeCase{"FmptAfterIntl", kA + "INTL 1:2/3 1:4/5\r" + kA + "FMPT 3\r", 3, 0, 2, 3, 1, 4,
                   5, 0},
        KludgeCase{"IntlOriginWithPoint", kA + "INTL 1:2/3 1:4/5.6\r", 6, 0, 2, 3, 1, 4, 5, 0},
        // No origin: header and earlier kludges stand.
        KludgeCase{"IntlWithoutOrigin", kA + "FMPT 9\r" + kA + "INTL 1:2/3\r", 9, 0, 2, 3, 1, 234,
                   5, 0},
        KludgeCase{"IntlBlankOrigin", kA + "INTL 1:2/3 \r", 0, 0, 2, 3, 1, 234, 5, 0},
        // The destination search stops at the line's end (the NUL hides the rest).
        KludgeCase{"IntlDestEndsAtNul", kA + "INTL 1:2/3\0 1:4/5\rx\r"s, 0, 0, 2, 3, 1, 234, 5, 0},
        KludgeCase{"OtherGateMark", kA + "DUZODUZE: 42\r", 0, 0, 100, 1, 1, 234, 5, 42}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcMessTest, SoftCrKeptWhereItIsALetter) {
  // 0x8D is a letter of the text's set: kept, also past the reader's
  // eight-byte steps and at a piece's end; LF still goes.
  Config cfg;
  ImportedMessage m;
  AreaEntry e;
  cfg.LocalNode = 7;
  m.SoftCrIsText = true;
  const std::string text = "A\x8D" "B\n\x8D\r" + std::string(717, 'x') + "\x8D" "\x8D" "y\r";
  ProcMess(cfg, e, text, m);
  EXPECT_EQ(m.text,
            "A\x8D"
            "B\x8D\r\n" +
                std::string(717, 'x') +
                "\x8D\x8D"
                "y\r\n");
}

TEST(ProcMessTest, OwnGateMarkStopsAtOnce) {
  Config cfg;
  ImportedMessage m;
  AreaEntry e;
  cfg.LocalNode = 42;
  e.sub_type = 3;
  m.tname = "All";
  EXPECT_EQ(ProcMess(cfg, e, "Hi\r" + kA + "DUZODUZE: 42\r" + kA + "FMPT 5\rMore\r", m), 0);
  EXPECT_EQ(m.DUZOduze, 42);
  EXPECT_EQ(m.from.point, 0);  // nothing after the mark was read
}

TEST(ProcMessTest, ShortCrLinesExpandPastOldBufferWhole) {
  // Just under the size limit, all empty lines after one character: every
  // CR doubles, so the text grows well past 33000 bytes and 32767.
  std::string text = "x";
  text.append(27800, '\r');
  Config cfg;
  ImportedMessage m;
  AreaEntry e;
  e.sub_type = 1;
  m.tname = "All";
  const std::int32_t n = ProcMess(cfg, e, text, m);
  const std::string head = "To: All\r\n\r\n";
  EXPECT_EQ(n, static_cast<std::int32_t>(head.size() + 1 + 2 * 27800));
  EXPECT_GT(n, 33000);
  EXPECT_EQ(m.text.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(m.text.substr(0, head.size() + 3), head + "x\r\n");
  EXPECT_EQ(m.text.substr(m.text.size() - 4), "\r\n\r\n");
}

}  // namespace
}  // namespace rovane
