// The import pass end to end: which stored messages become which packet
// records, and how each imported one is marked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "e2e/import_fixture.h"
#include "formats/bytes.h"
#include "formats/area_stats.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

// The tests lay stored messages out in a temporary data directory, run the real binary over it,
// then read back the packet, the listing and the message files. A table of cases drives
// RecordAndMark with one message per run; the tests after it combine messages and areas to check
// order, limits, links and counts. Where a file's bytes are compared with their earlier state,
// they are read before the run, because an import rewrites the message with kMark in it. The \x01
// in kMark is a literal of its own, since the D after it is a hex digit and would join the escape.
const std::string kMark = "\x01" "DUZODUZE: 1\r\n";

// One row of the table. The fields from msg_type on describe the expected record and are read only
// when imported is true, so a skipped row leaves them at zero or empty. Rows are filled by
// position, so the order of the fields matters.
struct MessageCase {
  const char* name;
  bool echo;  // in the echomail area, else netmail
  StoredMessage msg;
  bool imported;
  std::uint16_t msg_type = 0, to_system = 0, to_user = 0;
  std::string addressee, sender, text;
};
// googletest finds this by its name and prints a failing case by its label instead of dumping the
// bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// A message that the pass must leave alone.
MessageCase Skipped(const char* name, bool echo, StoredMessage msg) {
  MessageCase c;
  c.name = name;
  c.echo = echo;
  c.msg = std::move(msg);
  c.imported = false;
  return c;
}

// The message is taken by value, so the edit touches a copy. The plain function pointer accepts
// only lambdas without a capture.
StoredMessage With(StoredMessage m, void (*edit)(StoredMessage&)) {
  edit(m);
  return m;
}

// The s suffix keeps the NUL that ends a stored text; a plain literal would stop before it. The
// cases put their control lines in front of this tail.
const std::string kHello = "Hello\r\0"s;

// Netmail becomes type 7 by name, with the addressee in upper case, or type 2 when the name gives
// a node and a user: "n12 u5" goes to system 12, user 5. Without a node it goes to system 1, the
// LOCAL one. Echomail becomes type 5 for system 5, the host on the SUB line, and its addressee
// moves into a "To:" line ahead of the text.
std::vector<MessageCase> Cases() {
  // The INTL pair shows that this line outranks the header: net 999 in the header is still
  // imported when INTL names 1:100/1, and a header that fits is skipped when INTL names 1:100/2.
  // The reply address follows INTL too, so the sender reads 2:250/3 and not 234/5. Echomail
  // ignores the destination, so node 77 does no harm there.
  return {
      {"NetmailByName", false, NetmailTo("Sysop"), true, 7, 1, 0, "SYSOP", "Joe OF 234/5",
       "Hello\r\n"},
      {"NetmailByNumber", false, NetmailTo("n12 u5"), true, 2, 12, 5, "", "Joe OF 234/5",
       "Hello\r\n"},
      {"NetmailByNameOnNode", false, NetmailTo("N12 Jim"), true, 7, 12, 0, "JIM", "Joe OF 234/5",
       "Hello\r\n"},
      Skipped("NetmailForAnotherNode", false,
              With(NetmailTo("Sysop"), [](StoredMessage& m) { m.header.destNode = 2; })),
      {"NetmailWithIntlForUs", false,
       With(NetmailTo("Sysop", "\x01INTL 1:100/1 2:250/3\r" + kHello),
            [](StoredMessage& m) { m.header.destNet = 999; }),
       true, 7, 1, 0, "SYSOP", "Joe OF 2:250/3", "Hello\r\n"},
      Skipped("NetmailWithIntlElsewhere", false,
              NetmailTo("Sysop", "\x01INTL 1:100/2 1:234/5\r" + kHello)),
      Skipped("NetmailToOurPoint", false, NetmailTo("Sysop", "\x01TOPT 2\r" + kHello)),
      {"NetmailFromPoint", false, NetmailTo("Sysop", "\x01" "FMPT 6\r" + kHello), true, 7, 1, 0,
       "SYSOP", "Joe OF 234/5.6", "Hello\r\n"},
      {"Echomail", true,
       With(NetmailTo("Sysop"), [](StoredMessage& m) { m.header.destNode = 77; }), true, 5, 5, 0,
       "", "Joe", "To: Sysop\r\n\r\nHello\r\n"},
      Skipped("QMailSkipped", true, With(NetmailTo("All"), [](StoredMessage& m) {
                // The name is matched with its case: "QMail Reader" is skipped, while "QMAIL" in
                // the next row is imported.
                m.header.fromUserName = "QMail Reader";
              })),
      {"QMAILNotSkipped", true,
       With(NetmailTo("All"), [](StoredMessage& m) { m.header.fromUserName = "QMAIL"; }), true, 5,
       5, 0, "", "QMAIL", "To: All\r\n\r\nHello\r\n"},
      Skipped("GatedHereSkipped", true,
              NetmailTo("All", "\x01" "DUZODUZE: 1 NET N2 U3\r" + kHello)),
      {"GatedElsewhereImported", true, NetmailTo("All", "\x01" "DUZODUZE: 9\r" + kHello), true, 5,
       5, 0, "", "Joe", "To: All\r\n\r\nHello\r\n"},
  };
}

// ImportRun is already a googletest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ImportMessages : public ImportRun, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ImportMessages, RecordAndMark) {
  const MessageCase& c = GetParam();
  const std::string rel = c.echo ? "fido/echo/2.msg" : "fido/netmail/2.msg";
  Put(rel, c.msg);
  const std::string before = ReadFile(dir_ / rel);
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;

  const std::string after = ReadFile(dir_ / rel);
  // A skipped message must leave no trace: no packet, no listing and not one changed byte in its
  // file.
  if (!c.imported) {
    EXPECT_FALSE(Exists(dir_ / "data/P1.NET"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Listing(r.output), "");
    return;
  }
  // The mark goes between the fixed header and the text, and both of these stay as they were, the
  // old control lines and the final NUL included.
  EXPECT_EQ(after, before.substr(0, kFidoHeaderSize) + kMark + before.substr(kFidoHeaderSize));
  const std::vector<NetRecord> recs = Packet();
  ASSERT_EQ(recs.size(), 1u);
  const NetHeader& h = recs[0].header;
  EXPECT_EQ(h.msg_type, c.msg_type);
  EXPECT_EQ(h.to_system, c.to_system);
  EXPECT_EQ(h.to_user, c.to_user);
  EXPECT_EQ(h.from_system, 2);
  EXPECT_EQ(h.from_user, 0);
  // Sub 3 comes from the SUB line in the fixture's configuration; netmail has no subtype.
  EXPECT_EQ(h.msg_subtype, c.echo ? 3 : 0);
  EXPECT_EQ(h.list_len, 0);
  EXPECT_EQ(h.method, 0);
  EXPECT_EQ(h.date, kImportNow);
  const BodyParts p = SplitBody(h.msg_type, recs[0].body);
  EXPECT_EQ(p.addressee, c.addressee);
  EXPECT_EQ(p.subject, c.msg.header.subject);
  EXPECT_EQ(p.sender, c.sender);
  EXPECT_EQ(p.date, c.msg.header.DateTime);
  EXPECT_EQ(p.text, c.text);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ImportMessages, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportRun, ListingAndRecordBytesOfANetmail) {
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string rule(78, '~');
  EXPECT_EQ(Listing(r.output),
            "Mail:\n"
            "Date       Time     Size  To            From\n" +
                rule +
                "\n"
                "01 Jan 24  12:00:00     7 Sysop         Joe OF 234/5\n" +
                rule +
                "\n"
                "1 Messages, 7 Bytes\n\n");
  NetHeader h;
  h.to_system = 1;
  h.from_system = 2;
  h.msg_type = 7;
  h.date = kImportNow;
  // The body is 51 bytes: 6 for SYSOP and its NUL, 3 for Hi and its NUL, 14 for the sender line,
  // 21 for the date line and 7 for the text. The listing shows only the 7 of the text, where the
  // CR has become CR LF and the NUL is gone.
  h.length = 51;
  EXPECT_EQ(ReadFile(dir_ / "data/P1.NET"),
            BuildNetMessage(h, "SYSOP\0Hi\0Joe OF 234/5\r\n01 Jan 24  12:00:00\r\nHello\r\n"s));
}

TEST_F(ImportRun, BannerEndsEveryImportedText) {
  // The banner stands ahead of the MAIL and SUB lines because it holds only for the entries below
  // it, as the next test shows.
  WriteFile(dir_ / "data/FIDO.NET", "BANNER: via the gate\n"s + kImportConfig);
  Put("fido/echo/2.msg", NetmailTo("All"));
  ASSERT_EQ(Run().status, 0);
  const auto recs = Packet();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(SplitBody(5, recs[0].body).text, "To: All\r\n\r\nHello\r\nvia the gate\n");
}

TEST_F(ImportRun, TheBannerOfTheOtherPassNeverReachesAnEntryAboveIt) {
  // Export first: it reads the whole file and ends with the banner set.
  WriteFile(dir_ / "data/FIDO.NET",
            "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\nMAIL: fido/netmail\n"
            "BANNER: via the gate\nSUB: 3 5 fido/echo ECHO_ONE Y\n");
  WriteFile(dir_ / "data/BBSDATA.NET", "");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  Put("fido/echo/2.msg", NetmailTo("All"));
  // One run does both passes. MAIL stands above BANNER and SUB below it, so the netmail must come
  // out plain and the echomail with the banner; a banner left over from the export pass would show
  // up in the first record.
  const RunResult r = RunRovane({"data", "/FW"}, dir_.path(), kImportNow);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto recs = Packet();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(SplitBody(7, recs[0].body).text, "Hello\r\n");
  EXPECT_EQ(SplitBody(5, recs[1].body).text, "To: All\r\n\r\nHello\r\nvia the gate\n");
}

TEST_F(ImportRun, AMissingDirectoryIsNamedAndTheRunGoesOn) {
  // This remove takes only an empty directory, which the echo area still is after SetUp.
  std::filesystem::remove(dir_ / "fido/echo");
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  const RunResult r = Run();
  EXPECT_EQ(r.status, 1);
  const std::string listing = Listing(r.output);
  // The netmail area is finished and counted before the missing one is reported, and its packet is
  // published although the run ends with status 1. The message shows the last part of the path in
  // upper case, though the configuration has it in lower case.
  EXPECT_NE(listing.find("1 Messages, 7 Bytes\n\nCan't find directory fido/ECHO\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(r.errors.find("fido/ECHO: No such file or directory"), std::string::npos) << r.errors;
  EXPECT_EQ(Packet().size(), 1u);
}

TEST_F(ImportRun, AreasInConfigOrderMessagesByNumberAnyCase) {
  // Mixed-case directories on disk for the upper-cased configured ones,
  // lower-case and upper-case suffixes, numeric order (2 before 10).
  WriteFile(dir_ / "data/FIDO.NET",
            "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
            "SUB: 3 5 Fido/Echo ECHO_ONE Y\nMAIL: fido\\NetMail\n");
  Put("Fido/NetMail/10.MSG", NetmailTo("A"));
  Put("Fido/NetMail/2.msg", NetmailTo("B"));
  Put("Fido/Echo/3.Msg", NetmailTo("C"));
  Put("Fido/Echo/1.MSG", NetmailTo("D"));  // a scanner's record in echomail
  Put("Fido/NetMail/1.msg", NetmailTo("E"));  // an ordinary netmail
  Put("Fido/NetMail/note.txt", NetmailTo("F"));
  ASSERT_EQ(Run().status, 0);
  std::vector<std::string> order;  // addressee of netmail, To: line of echomail
  for (const NetRecord& rec : Packet()) {
    const BodyParts p = SplitBody(rec.header.msg_type, rec.body);
    // Five characters are "To: " and the one-letter name, enough to tell the echomail apart.
    order.push_back(rec.header.msg_type == 7 ? p.addressee : p.text.substr(0, 5));
  }
  // The SUB line comes first here, so C leads. Netmail follows as 1, 2, 10, where a sort by text
  // would put 10 ahead of 2. D is left out as number 1 of an echomail area, and F because its file
  // is not a .msg.
  EXPECT_EQ(order, (std::vector<std::string>{"To: C", "E", "B", "A"}));
  EXPECT_EQ(ReadFile(dir_ / "Fido/Echo/1.MSG"), BuildStoredMessage(NetmailTo("D")));
}

TEST_F(ImportRun, SizeLimitAndShortFiles) {
  // The echomail folder twice: a message too big is still named once.
  WriteFile(dir_ / "data/FIDO.NET", kImportConfig + std::string("SUB: 4 5 fido/echo TWO Y\n"));
  // The file is header plus text, so this text gives 28000 - 1 = 27999 bytes, the largest size
  // still imported. One more x below reaches the limit.
  StoredMessage big = NetmailTo("All", std::string(28000 - kFidoHeaderSize - 1, 'x'));
  Put("fido/echo/2.msg", big);  // 27999 bytes: a candidate
  big.text += 'x';
  Put("fido/echo/3.msg", big);  // 28000 bytes: skipped
  // A stored message header has 190 bytes, so this file is one byte short of a header. It is named
  // in the output and left as it is, and the run still succeeds.
  WriteFile(dir_ / "fido/echo/4.msg", std::string(189, 'z'));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("fido/echo/4.msg"), std::string::npos) << r.output;
  const std::string named = "Skipping fido/echo/3.msg: 28000 bytes or more\n";
  const std::size_t at = r.output.find(named);
  EXPECT_NE(at, std::string::npos) << r.output;
  // Subs 3 and 4 share the folder, so 3.msg is met twice; a second search from just past the first
  // hit proves it is named once.
  EXPECT_EQ(r.output.find(named, at + 1), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(dir_ / "fido/echo/4.msg"), std::string(189, 'z'));
  EXPECT_EQ(ReadFile(dir_ / "fido/echo/3.msg"), BuildStoredMessage(big));
  const auto recs = Packet();
  // One record and not two: sub 3 marks 2.msg, so sub 4 finds it already gated when it reads the
  // same folder.
  ASSERT_EQ(recs.size(), 1u);
  // The 11 bytes are "To: All" and two line ends. The x's follow unchanged, with nothing added for
  // the missing CR and NUL.
  EXPECT_EQ(SplitBody(5, recs[0].body).text.size(), 11 + 28000 - kFidoHeaderSize - 1);
}

TEST_F(ImportRun, ManyShortLinesImportedWhole) {
  std::string text = "x";
  text.append(27700, '\r');
  Put("fido/echo/2.msg", NetmailTo("All", text));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  // Each CR grows to CR LF, so the text comes to 11 + 1 + 55400 = 55412 bytes. The file itself
  // stays under 28000, which shows that the limit applies to the stored size and not to the
  // converted text.
  const std::size_t want = 11 + 1 + 2 * 27700;
  EXPECT_NE(Listing(r.output).find(Format(" %zu All", want)), std::string::npos) << r.output;
  const auto recs = Packet();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(SplitBody(5, recs[0].body).text.size(), want);
}

TEST_F(ImportRun, MarkingNeverWritesThroughAnotherNameOfAFile) {
  // A hard-linked backup of 2.msg, a 3.msg that is a link to a file
  // elsewhere, and a hidden spare left by a stopped run that is a second
  // name of 6.msg (gated already, so left alone): only the stored messages
  // themselves change.
  namespace fsys = std::filesystem;
  Put("fido/echo/2.msg", NetmailTo("A"));
  Put("fido/echo/4.msg", NetmailTo("C"));
  Put("fido/echo/6.msg", NetmailTo("D", "\x01" "DUZODUZE: 1\r" + kHello));
  Put("elsewhere/3.txt", NetmailTo("B"));
  Put("elsewhere/2.bak", NetmailTo("A"));
  const std::string linked = ReadFile(dir_ / "elsewhere/3.txt");
  const std::string backup = ReadFile(dir_ / "elsewhere/2.bak");
  const std::string gated = ReadFile(dir_ / "fido/echo/6.msg");
  // The copy served only to record the expected bytes; its name must be free before the hard link
  // can be made.
  fsys::remove(dir_ / "elsewhere/2.bak");
  fsys::create_hard_link(dir_ / "fido/echo/2.msg", dir_ / "elsewhere/2.bak");
  fsys::create_symlink(dir_ / "elsewhere/3.txt", dir_ / "fido/echo/3.msg");
  // Writing into this spare as it stands would change 6.msg as well, since both names lead to the
  // same file.
  fsys::create_hard_link(dir_ / "fido/echo/6.msg", dir_ / "fido/echo/.rovane-spare-0");
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  // Messages 2, 3 and 4 go out, 3 being read through its link. 6.msg carries the gateway's line
  // already.
  EXPECT_EQ(Packet().size(), 3u);
  EXPECT_EQ(ReadFile(dir_ / "elsewhere/2.bak"), backup);
  EXPECT_EQ(ReadFile(dir_ / "elsewhere/3.txt"), linked);
  EXPECT_EQ(ReadFile(dir_ / "fido/echo/6.msg"), gated);
  // The names in the area now hold marked text while the linked files kept theirs, so marking has
  // to put a new file under the name instead of writing into the old one.
  for (const char* n : {"2", "3", "4"}) {
    EXPECT_NE(ReadFile(dir_ / ("fido/echo/" + std::string(n) + ".msg")).find(kMark),
              std::string::npos)
        << n;
  }
}

TEST_F(ImportRun, ReadOnlyMessageDoesNotStopTheNext) {
  // Root may write to a read-only file, so the test would prove nothing for that user.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind this user";
  Put("fido/echo/2.msg", NetmailTo("A"));
  Put("fido/echo/3.msg", NetmailTo("B"));
  std::filesystem::permissions(dir_ / "fido/echo/2.msg", std::filesystem::perms::owner_read);
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  // The missing write permission on 2.msg stops neither its own import and mark nor those of
  // 3.msg.
  EXPECT_EQ(Packet().size(), 2u);
  for (const char* n : {"2", "3"}) {
    EXPECT_NE(ReadFile(dir_ / ("fido/echo/" + std::string(n) + ".msg")).find(kMark),
              std::string::npos)
        << n;
  }
}

TEST_F(ImportRun, SecondRunImportsNothing) {
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  Put("fido/echo/2.msg", NetmailTo("All"));
  ASSERT_EQ(Run().status, 0);
  EXPECT_EQ(Packet().size(), 2u);
  const std::string net = ReadFile(dir_ / "fido/netmail/2.msg");
  const std::string echo = ReadFile(dir_ / "fido/echo/2.msg");
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Listing(r.output), "");
  // P1.NET from the first run is still there, so a second packet would have taken the next name.
  EXPECT_FALSE(Exists(dir_ / "data/P2.NET"));
  EXPECT_EQ(ReadFile(dir_ / "fido/netmail/2.msg"), net);
  EXPECT_EQ(ReadFile(dir_ / "fido/echo/2.msg"), echo);
}

TEST_F(ImportRun, CountsGoToTheStatisticsFile) {
  Put("fido/netmail/2.msg", NetmailTo("Sysop"));
  Put("fido/echo/2.msg", NetmailTo("All"));
  Put("fido/echo/3.msg", NetmailTo("All"));
  ASSERT_EQ(Run().status, 0);
  const std::string dat = ReadFile(dir_ / "data/ROVANE.DAT");
  // The file is a 4-byte time followed by one 60-byte record per area, in configuration order:
  // Mail at offset 4 and ECHO_ONE at 64.
  ASSERT_EQ(dat.size(), 4u + 2 * 60);
  const auto* b = reinterpret_cast<const std::uint8_t*>(dat.data());
  EXPECT_EQ(Get32(b), kImportNow);
  const AreaStats mail = DecodeAreaStats(b + 4);
  const AreaStats echo = DecodeAreaStats(b + 64);
  EXPECT_EQ(mail.area, "Mail");
  EXPECT_EQ(mail.msgs_in, 1u);
  EXPECT_EQ(mail.bytes_in, 7u);
  EXPECT_EQ(echo.area, "ECHO_ONE");
  EXPECT_EQ(echo.sub_type, 3);
  EXPECT_EQ(echo.host_system, 5);
  EXPECT_EQ(echo.msgs_in, 2u);
  // Bytes are counted after conversion: 11 for the "To: All" line and the blank line, plus 7 for
  // the text, make 18 for each of the two messages.
  EXPECT_EQ(echo.bytes_in, 2u * 18);
}

}  // namespace
}  // namespace rovane::test
