// The export pass with the board's character set named in FIDO.NET (and
// without it): the stored message's bytes, its CHRS kludge, the listing.
#include <gtest/gtest.h>

#include "e2e/export_fixture.h"
#include "platform/format.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

// A German post on a CP437 board, with a box drawn in the set.
const std::string kSubject = "Gr\x81\xE1" "e";
const std::string kText = "Gr\x81\xE1" "e aus M\x81nchen\r\n\xC9\xCD\xCD\xBB\r\n";

std::string GermanPost() {
  NetHeader h;
  h.to_system = 2;
  h.from_system = 5;
  h.from_user = 1;
  h.msg_type = kMsgPost;
  h.msg_subtype = 12;
  h.date = kQueuedAt;
  return BuildNetMessageWithLength(h, JoinBody(kMsgPost, {"", kSubject, "J\x94RG #5", "Mon", kText}));
}

TEST_F(ExportRun, CharsetOfExportedMail) {
  struct Case {
    const char* what;
    std::string keywords;
    std::string subject, text;  // text: after the kludge lines
    std::string chrs;
  };
  const Case cases[] = {
      // Without CHARSET: every byte as it always was: 8-bit text bytes are
      // blanks, the subject and names keep theirs, no CHRS kludge.
      {"no set", "", kSubject,
       "Name: J\x94RG \r\n\r\nGr  e aus M nchen\r    \r\r\n" + kOrigin, ""},
      {"board set", "CHARSET: CP437\n", kSubject,
       "Name: J\x94RG \r\n\r\n" + kText.substr(0, 17) + "\r\xC9\xCD\xCD\xBB\r\r\n" + kOrigin,
       "\x01" "CHRS: CP437 2\r\n"},
      {"written in UTF-8", "CHARSET: IBMPC\nFIDO_CHARSET: UTF-8\n", "Gr\xC3\xBC\xC3\x9F" "e",
       "Name: J\xC3\xB6RG \r\n\r\nGr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen\r"
       "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97\r\r\n" + kOrigin,
       "\x01" "CHRS: UTF-8 4\r\n"},
      {"written in LATIN-1", "CHARSET: CP437\nFIDO_CHARSET: LATIN-1\n", "Gr\xFC\xDF" "e",
       "Name: J\xF6RG \r\n\r\nGr\xFC\xDF" "e aus M\xFCnchen\r?" "?" "?" "?\r\r\n" + kOrigin,
       "\x01" "CHRS: LATIN-1 2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Config(c.keywords + kExportConfig);
    Queue(GermanPost());
    const RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.output;
    const StoredMessage m = Stored("fido/echo/2.msg");
    EXPECT_EQ(m.header.subject, c.subject);
    EXPECT_EQ(m.text, kGateMark + c.chrs + c.text + "\0"s);
    // The listing's size is the text as written, converted.
    const std::size_t size = c.text.size() - kOrigin.size() - 2;
    EXPECT_NE(Listing(r.output).find(Format("%5zu N5 U1", size)), std::string::npos)
        << Listing(r.output);
  }
}

}  // namespace
}  // namespace rovane::test
