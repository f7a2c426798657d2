// Character sets: names as FidoNet writes them, conversions through the C
// library, cuts that keep characters whole.
#include "formats/charset.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/kludge.h"

namespace rovane {
namespace {

std::string Convert(const char* from, const char* to, const std::string& in,
                    std::size_t max = std::string::npos) {
  std::string out = "<";
  ConvertCharset(from, to, in, out, max);
  return out.substr(1);
}

TEST(Charset, NamesAndLevels) {
  const struct {
    const char* written;
    const char* canonical;
    bool known;
    int level;
  } cases[] = {
      {"cp437", "CP437", true, 2},       {"IBMPC", "CP437", true, 2},
      {"+7_FIDO", "CP866", true, 2},     {"CP866", "CP866", true, 2},
      {"LATIN-1", "LATIN-1", true, 2},   {"LATIN-9", "LATIN-9", true, 2},
      {"CP850", "CP850", true, 2},       {"CP1251", "CP1251", true, 2},
      {"MAC", "CP10000", true, 2},       {"utf-8", "UTF-8", true, 4},
      {"ASCII", "ASCII", true, 1},       {"GERMAN", "GERMAN", true, 1},
      {"KOI8-R", "KOI8-R", true, 2},     {"KLINGON", "KLINGON", false, 2},
      {"", "", false, 2},
      // A name may not ask the library for other behaviour.
      {"UTF-8//IGNORE", "UTF-8//IGNORE", false, 2}, {"CP437,UTF-8", "CP437,UTF-8", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(CanonicalCharset(c.written), c.canonical);
    EXPECT_EQ(CharsetKnown(c.written), c.known);
    EXPECT_EQ(CharsetLevel(c.written), c.level);
  }
}

TEST(Charset, Conversions) {
  const struct {
    const char* from;
    const char* to;
    std::string in, out;
  } cases[] = {
      // German in CP437, and a box drawn in it.
      {"CP437", "UTF-8", "Gr\x81\xE1" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"CP437", "UTF-8", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"UTF-8", "CP437", "M\xC3\xBC" "nchen", "M\x81nchen"},
      {"UTF-8", "LATIN-1", "M\xC3\xBC" "nchen", "M\xFCnchen"},
      {"LATIN-1", "CP437", "M\xFCnchen", "M\x81nchen"},
      {"CP866", "UTF-8", "\x8F\xE0\xA8\xA2\xA5\xE2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"UTF-8", "CP866", "\xD0\x9F\xD1\x80\xD0\xB8", "\x8F\xE0\xA8"},
      {"CP437", "CP850", "\x81", "\x81"},
      // What the target lacks: its closest plain form, or '?' for each character.
      {"UTF-8", "CP437", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC", "\"q\" EUR"},
      {"UTF-8", "ASCII", "caf\xC3\xA9", "cafe"},
      {"UTF-8", "CP437", "\xC5\x82\xC3\xB3" "d\xC5\xBA", "l\xA2" "dz"},  // Polish: only ó is in CP437
      {"UTF-8", "CP437", "\xD0\x9F\xD1\x80\xD0\xB8!", "?" "?" "?!"},
      {"CP866", "CP437", "\x8F\xE0\xA8", "???"},
      {"UTF-8", "CP437", "\xE6\xBC\xA2\xE5\xAD\x97 ok", "?" "? ok"},
      // Bytes that are no character of the source: one '?' each.
      {"UTF-8", "CP437", "a\xFF" "b\xC3", "a?b?"},
      {"UTF-8", "CP437", "a\xE2\x82" "b", "a?b"},
      {"ASCII", "CP437", "a\xE9" "b", "a?b"},
      // Control bytes pass.
      {"CP437", "UTF-8", "a\r\nb\x01", "a\r\nb\x01"},
      // A set not known: the bytes as they are.
      {"KLINGON", "UTF-8", "a\x81", "a\x81"},
      {"CP437", "KLINGON", "a\x81", "a\x81"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to + ": " + c.in);
    EXPECT_EQ(Convert(c.from, c.to, c.in), c.out);
  }
}

// Sets whose texts can hold NUL bytes, or that do not write plain ASCII
// byte for byte, found by what the library makes of plain letters.
TEST(Charset, SetsThatAreNotBytes) {
  const struct {
    const char* set;
    bool nul, ascii;
  } cases[] = {
      {"UTF-16", true, false},   {"UTF-16LE", true, false},  {"UTF-32", true, false},
      {"UCS-2", true, false},    {"UCS-2BE", true, false},   {"UCS-4", true, false},
      {"ucs4", true, false},     {"ISO-10646", true, false}, {"UNICODE", true, false},
      {"CP437", false, true},    {"IBMPC", false, true},     {"UTF-8", false, true},
      {"KOI8-R", false, true},   {"LATIN-1", false, true},   {"GERMAN", false, true},
      {"IBM037", false, false},  // EBCDIC: no NUL, but its letters are other bytes
      {"KLINGON", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(CharsetHoldsNul(c.set), c.nul);
    EXPECT_EQ(WritesAsciiAsItIs(c.set), c.ascii);
  }
}

TEST(Charset, ValidText) {
  const struct {
    const char* set;
    std::string text;
    bool valid;
  } cases[] = {
      {"UTF-8", "", true},
      {"UTF-8", "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", true},
      {"UTF-8", "\xEF\xBF\xBF\xED\x9F\xBF", true},   // U+FFFF, U+D7FF
      {"UTF-8", "\xC0\x80", false},                  // NUL, overlong
      {"UTF-8", "\xE0\x9F\xBF", false},              // overlong
      {"UTF-8", "\xF0\x8F\xBF\xBF", false},          // overlong
      {"UTF-8", "\xED\xA0\x80", false},              // a surrogate
      {"UTF-8", "\xF4\x90\x80\x80", false},          // past U+10FFFF
      {"UTF-8", "\xFC\x85\xB5\x85\xA1\xA6", false},  // the old six-byte form
      {"UTF-8", "ok\xE2\x82", false},                // cut short
      {"UTF-8", "\x80", false},
      {"CP437", "\x80\xFF", true},
      {"SHIFT_JIS", "\x82\xA0", true},
      {"SHIFT_JIS", "\x82", false},
      {"KLINGON", "\xFF", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + ": " + c.text);
    EXPECT_EQ(ValidIn(c.set, c.text), c.valid);
  }
}

TEST(Charset, CutsKeepCharactersWhole) {
  // "ü" is two bytes in UTF-8: four of them do not fit five bytes.
  EXPECT_EQ(Convert("CP437", "UTF-8", "\x81\x81\x81\x81", 5), "\xC3\xBC\xC3\xBC");
  EXPECT_EQ(Convert("CP437", "UTF-8", "ab\x81", 3), "ab");
  EXPECT_EQ(Convert("UTF-8", "CP437", "\xC3\xBC\xC3\xBC", 1), "\x81");
  EXPECT_EQ(Convert("UTF-8", "CP437", "\xFFxy", 2), "?x");
  EXPECT_EQ(CutToCharacters("UTF-8", "a\xC3\xBC\xC3\xBC", 4), "a\xC3\xBC");
  EXPECT_EQ(CutToCharacters("UTF-8", "a\xE2\x95\x94", 3), "a");
  EXPECT_EQ(CutToCharacters("CP437", "a\x81\x81\x81", 3), "a\x81\x81");
  EXPECT_EQ(CutToCharacters("UTF-8", "abc", 3), "abc");
  // What an earlier cut left of a character goes; whole ones stay.
  EXPECT_EQ(CutToCharacters("UTF-8", "ab\xE2\x95", 35), "ab");
  EXPECT_EQ(CutToCharacters("UTF-8", "ab\xC3", 35), "ab");
  EXPECT_EQ(CutToCharacters("UTF-8", "ab\xE2\x95\x94", 35), "ab\xE2\x95\x94");
  EXPECT_EQ(CutToCharacters("UTF-8", "\xF0\x9F\x98\x80", 35), "\xF0\x9F\x98\x80");
  EXPECT_EQ(CutToCharacters("UTF-8", "\x80\x80", 35), "\x80\x80");
}

TEST(Charset, SoftCarriageReturnByte) {
  // 0x8D: a letter in CP437 and CP866, inside UTF-8 characters, a control
  // code in LATIN-1, nothing in CP1252.
  EXPECT_TRUE(ByteIsText("CP437", 0x8D));
  EXPECT_TRUE(ByteIsText("CP866", 0x8D));
  EXPECT_TRUE(ByteIsText("UTF-8", 0x8D));
  EXPECT_FALSE(ByteIsText("LATIN-1", 0x8D));
  EXPECT_FALSE(ByteIsText("CP1252", 0x8D));
  EXPECT_FALSE(ByteIsText("ASCII", 0x8D));
  EXPECT_TRUE(IsSingleByte("CP437"));
  EXPECT_FALSE(IsSingleByte("UTF-8"));
}

TEST(Charset, ChrsKludge) {
  EXPECT_EQ(ChrsLine("CP437", 2), "\x01" "CHRS: CP437 2\r\n");
  EXPECT_EQ(ChrsLine("UTF-8", 4), "\x01" "CHRS: UTF-8 4\r\n");
  const std::pair<const char*, const char*> cases[] = {
      {"CHRS: CP437 2", "CP437"}, {"CHRS: UTF-8 4\r", "UTF-8"}, {"CHARSET: LATIN-1", "LATIN-1"},
      {"CHRS:IBMPC 2", "IBMPC"},  {"CHRS:   ", ""},             {"CHRSX: CP437 2", ""},
      {"MSGID: 1:2/3 4", ""},     {"CHRS: CP866\t2", "CP866"},
  };
  for (const auto& [kludge, id] : cases) EXPECT_EQ(ChrsIdentifier(kludge), id) << kludge;
}

}  // namespace
}  // namespace rovane
