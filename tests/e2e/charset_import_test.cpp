// The import pass with the board's character set named in FIDO.NET (and
// without it): what the message's CHRS kludge says, what the board gets.
#include <gtest/gtest.h>

#include "e2e/import_fixture.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

// An echomail from Jörg, subject "Grüße", text "Grüße aus München",
// then "ì" in CP437 and "č" and "э" in UTF-8: all hold byte 0x8D, the
// soft CR.
StoredMessage Echo(const std::string& kludge, const std::string& from, const std::string& subject,
                   const std::string& text) {
  return {MakeFidoHeader(from, "All", subject), kludge + text + "\0"s};
}

const std::string kUtf8Text = "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen \xC4\x8D \xD1\x8D \xE6\xBC\xA2\r";
const std::string kCp437Text = "Gr\x81\xE1" "e aus M\x81nchen \x8D\r";

struct Imported {
  std::string sender, subject, text;
};

TEST_F(ImportRun, CharsetOfImportedMail) {
  struct Case {
    const char* what;
    std::string keywords;
    StoredMessage m;
    Imported want;
  };
  const std::string u_sub = "Gr\xC3\xBC\xC3\x9F" "e", u_from = "J\xC3\xB6rg";
  const std::string c_sub = "Gr\x81\xE1" "e", c_from = "J\x94rg";
  const Case cases[] = {
      // Without CHARSET: every byte as it always was, 0x8D dropped as a soft CR.
      {"no board set", "", Echo("\x01" "CHRS: UTF-8 4\r", u_from, u_sub, kUtf8Text),
       {u_from, u_sub, "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen \xC4 \xD1 \xE6\xBC\xA2\r\n"}},
      {"UTF-8 to CP437", "CHARSET: CP437\n", Echo("\x01" "CHRS: UTF-8 4\r", u_from, u_sub, kUtf8Text),
       {c_from, c_sub, "Gr\x81\xE1" "e aus M\x81nchen c ? ?\r\n"}},
      {"the level is not looked at", "CHARSET: CP437\n",
       Echo("\x01" "CHRS: UTF-8 2\r", u_from, u_sub, kUtf8Text),
       {c_from, c_sub, "Gr\x81\xE1" "e aus M\x81nchen c ? ?\r\n"}},
      {"IBMPC is CP437, its 0x8D a letter", "CHARSET: CP437\n",
       Echo("\x01" "CHRS: IBMPC 2\r", c_from, c_sub, kCp437Text), {c_from, c_sub, kCp437Text + "\n"}},
      {"CHARSET kludge, LATIN-1", "CHARSET: CP437\n",
       Echo("\x01" "CHARSET: LATIN-1\r", "J\xF6rg", "Gr\xFC\xDF" "e", "M\xFCnchen\r"),
       {c_from, c_sub, "M\x81nchen\r\n"}},
      {"CP866 board keeps its letter 0x8D", "CHARSET: CP866\n",
       Echo("\x01" "CHRS: UTF-8 4\r", "Ivan", "Hi", "\xD0\x9D\xD0\xB5\xD1\x82 \xC3\xBC\r"),
       {"Ivan", "Hi", "\x8D\xA5\xE2 u\r\n"}},
      {"no kludge: FIDO_CHARSET's set", "CHARSET: CP437\nFIDO_CHARSET: UTF-8\n",
       Echo("", u_from, u_sub, kUtf8Text), {c_from, c_sub, "Gr\x81\xE1" "e aus M\x81nchen c ? ?\r\n"}},
      {"no kludge, no FIDO_CHARSET: as it is", "CHARSET: CP437\n",
       Echo("", u_from, u_sub, kUtf8Text),
       {u_from, u_sub, "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen \xC4 \xD1 \xE6\xBC\xA2\r\n"}},
      {"a UTF-8 board", "CHARSET: UTF-8\n", Echo("\x01" "CHRS: CP437 2\r", c_from, c_sub, kCp437Text),
       {u_from, u_sub, "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen \xC3\xAC\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::remove_all(dir_ / "fido");
    SetUp();
    WriteFile(dir_ / "data/FIDO.NET", c.keywords + kImportConfig);
    Put("fido/echo/2.msg", c.m);
    const RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<NetRecord> p = Packet();
    ASSERT_EQ(p.size(), 1u) << r.output;
    const std::string to = "To: " + c.m.header.toUserName + "\r\n\r\n";
    EXPECT_EQ(p[0].body, c.want.subject + "\0"s + c.want.sender + "\r\n01 Jan 24  12:00:00\r\n" +
                             to + c.want.text);
    EXPECT_EQ(p[0].header.length, p[0].body.size());
    const std::size_t size = to.size() + c.want.text.size();  // counted as the board gets it
    EXPECT_NE(Listing(r.output).find(" " + std::to_string(size) + " All"), std::string::npos)
        << Listing(r.output);
  }
}

TEST_F(ImportRun, UnknownCharsetIsNamedOnceAndKeepsTheBytes) {
  WriteFile(dir_ / "data/FIDO.NET", "CHARSET: CP437\n"s + kImportConfig);
  Put("fido/echo/2.msg", Echo("\x01" "CHRS: KLINGON 2\r", "Worf", "Qapla\xE2", "n\xE2 \x8D\r"));
  Put("fido/echo/3.msg", Echo("\x01" "CHRS: klingon 2\r", "Worf", "Qapla\xE2", "n\xE2 \x8D\r"));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string named = "Character set KLINGON of ";
  const std::size_t at = r.output.find(named);
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(named, at + 1), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" is not known to the C library: its texts keep their bytes\n"),
            std::string::npos);
  const std::vector<NetRecord> p = Packet();
  ASSERT_EQ(p.size(), 2u);
  for (const NetRecord& rec : p) {
    EXPECT_TRUE(rec.body.starts_with("Qapla\xE2\0Worf\r\n"s));
    EXPECT_TRUE(rec.body.ends_with("n\xE2 \r\n"));  // as without a board set
  }
}

// A remote sender's kludge may name a set that is not written byte by
// byte: the library would make of its text obsolete six-byte sequences
// (UCS-4) or characters the sender never wrote (UTF-16). The bytes are
// kept, as for a set not known, and the set is named.
TEST_F(ImportRun, KludgeSetNotOfBytesKeepsTheBytes) {
  const char* const sets[] = {"UCS-4",  "UCS4",  "ISO-10646", "UTF-16",
                              "UTF-32", "UCS-2", "UTF-16LE"};
  for (const char* set : sets) {
    SCOPED_TRACE(set);
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::remove_all(dir_ / "fido");
    SetUp();
    WriteFile(dir_ / "data/FIDO.NET", "CHARSET: UTF-8\n"s + kImportConfig);
    Put("fido/echo/2.msg", Echo("\x01"s + "CHRS: " + set + " 2\r", "Worf", "Qapla", "nuqneH\r"));
    const RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Character set "s + set + " of "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" does not write plain ASCII as it is: its texts keep their bytes\n"),
              std::string::npos)
        << r.output;
    const std::vector<NetRecord> p = Packet();
    ASSERT_EQ(p.size(), 1u) << r.output;
    EXPECT_TRUE(p[0].body.starts_with("Qapla\0Worf\r\n"s)) << p[0].body;
    EXPECT_TRUE(p[0].body.ends_with("To: All\r\n\r\nnuqneH\r\n")) << p[0].body;
  }
}

TEST_F(ImportRun, ConvertedTextKeepsFieldsAndTheSizeRule) {
  // On a UTF-8 board a CP437 umlaut is two bytes: a subject of 71 keeps 35
  // whole ones, a name of 35 keeps 17.
  WriteFile(dir_ / "data/FIDO.NET", "CHARSET: UTF-8\n"s + kImportConfig);
  Put("fido/echo/2.msg", Echo("\x01" "CHRS: CP437 2\r", std::string(35, '\x94'),
                              std::string(71, '\x81'), "ok\r"));
  // 15000 umlauts: a stored message of 15211 bytes, whose text the board
  // would get as 30000.
  Put("fido/echo/3.msg", Echo("\x01" "CHRS: CP437 2\r", "Big", "Big", std::string(15000, '\x81') + "\r"));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<NetRecord> p = Packet();
  ASSERT_EQ(p.size(), 1u) << r.output;
  std::string subject, name;
  for (int i = 0; i < 35; ++i) subject += "\xC3\xBC";
  for (int i = 0; i < 17; ++i) name += "\xC3\xB6";
  EXPECT_TRUE(p[0].body.starts_with(subject + "\0"s + name + "\r\n")) << p[0].body;
  EXPECT_NE(r.output.find("fido/echo/3.msg: 28000 bytes or more"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace rovane::test
