// rovane --dump of every file format the example site has or a run makes,
// and of a queue that ends inside a message.
#include <gtest/gtest.h>

#include "e2e/tools_fixture.h"

namespace rovane::test {
namespace {

// Runs the program with --dump on files of the fixture's example site and searches the printed
// text with Has for passages that must appear. Inputs the site does not have are written below
// tmp_ through At before the call, while the program gets names relative to tmp_, its working
// directory. Status 0 means that the files were shown whole, and 1 that at least one was damaged,
// missing or no file to dump. The expected offsets and sizes are counted from the example files'
// bytes, so a change to those files means recounting them here.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(ToolsRun, DumpShowsEachFormatOfTheExamples) {
  // The numbers follow from the record layouts: record 4 is a 24-byte header and a 130-byte body,
  // 154 bytes from offset 420, so record 5 starts at 574. In the node list 3 records of 68 bytes
  // make 204, and node 7, the third, stands at 2 * 68 = 136.
  struct Case {
    const char* file;
    std::vector<std::string> parts;
  } cases[] = {
      {"data/s7.NET",
       {"data/s7.NET: WWIV queue, 756 bytes, 5 records\n",
        "record 4 at offset 420, 154 bytes\n"
        "  to_system 7, to_user 0, from_system 1, from_user 5\n"
        "  msg_type 7 (email by name), msg_subtype 0, list_len 0, method 0\n"
        "  date 1705320000 (Mon Jan 15 12:00:00 2024), length 130\n"
        "  addressee  BOB FIDO OF 1:100/1\n"
        "  title      Hello from the BBS\n"
        "  sender     JOE USER #5\n"
        "  date line  Mon Jan 15, 2024  12:00 pm\n"
        "  text, 50 bytes:\n"
        "    Hi Bob,\n"}},
      {"fido/netmail/2.msg",
       {"   166  destNode      5\n", "   186  Attribute     0x0009 Private Sent\n",
        "  kludge lines:\n    INTL 1:100/5 1:100/1\n", "    ^AMSGID: 1:100/1 65a5a001\n",
        "    ^@\n"}},
      {"fido/chat/1.msg", {"   184  replyTo       3\n"}},
      {"data/BBSDATA.NET",
       {"WWIV node list, 204 bytes, 3 records of 68 bytes\n",
        "     136     7  555-555-0107  FidoNet Gateway"}},
  };
  for (const Case& c : cases) {
    const RunResult r = Rovane({"--dump", c.file});
    EXPECT_EQ(r.status, 0) << c.file << "\n" << r.output;
    // Each part is searched for by itself, so the order of parts is not checked; lines that must
    // follow each other directly are joined in one string.
    for (const std::string& part : c.parts) {
      EXPECT_TRUE(Has(r.output, part)) << c.file << ": " << part << "\n" << r.output;
    }
  }
}

TEST_F(ToolsRun, DumpShowsTheGatewaysOwnTextFiles) {
  WriteFile(At("data/ROVANE.MID"), "0000017f\n");
  // A DOS-style configuration with a byte 26 at its end, as an old editor saves it.
  WriteFile(At("data/dos/fido.net"), "NODE: 7\r\n; \x01 a comment\r\nFNET: 100\x1a\x1a");
  // The "z" is the sixth character, hence offset 5 in the expected report.
  WriteFile(At("data/bad/ROVANE.MID"), "00001z7f\n");
  // In the DOS-style file the lines take 9, 15 and 9 bytes, so the first byte 26 is at offset 33
  // of 35 and one byte is left after it. The good serial file ends at 17f, and the next serial is
  // one higher in hex, 180.
  struct Case {
    const char* file;
    int status;
    std::vector<std::string> parts;
  } cases[] = {
      {"data/ROVANE.MID", 0,
       {"data/ROVANE.MID: MSGID serials, 9 bytes\n"
        "  last reserved 0000017f: the next run's serials start at 00000180\n"}},
      {"data/FIDO.NET", 0,
       {"data/FIDO.NET: gateway configuration, ", " lines (--check shows how a run reads them)\n",
        "     9  NODE: 7\n", "    17  FNET: 100\n"}},
      {"data/dos/fido.net", 0,
       {"data/dos/fido.net: gateway configuration, 35 bytes, 3 lines (--check shows how a run "
        "reads them)\n"
        "     1  NODE: 7\n"
        "     2  ; ^A a comment\n"
        "     3  FNET: 100\n"
        "  a byte 26 at offset 33 ends the file for a run: the 1 bytes after it are not read\n"}},
      {"data/bad/ROVANE.MID", 1,
       {"data/bad/ROVANE.MID: MSGID serials, 9 bytes\n"
        "  DAMAGED at offset 5: \"z\" where the last reserved serial has 8 hex digits"}},
  };
  for (const Case& c : cases) {
    const RunResult r = Rovane({"--dump", c.file});
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.output;
    for (const std::string& part : c.parts) {
      EXPECT_TRUE(Has(r.output, part)) << c.file << ": " << part << "\n" << r.output;
    }
  }
}

TEST_F(ToolsRun, DumpUtf8ShowsAStoredMessageDecoded) {
  const RunResult r = Rovane({"--dump", "--utf8", "fido/netmail/2.msg"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output, "  character set: none named (no CHRS or CHARSET kludge)\n")) << r.output;
  EXPECT_TRUE(Has(r.output, ", read as CP437 and shown in UTF-8 (")) << r.output;
}

TEST_F(ToolsRun, DumpShowsWhatARunWrites) {
  // The run must come first, since it makes the three files dumped below. Its fixed time is what
  // ROVANE.DAT shows as the start of its period; ASSERT ends the test here if the run fails.
  ASSERT_EQ(RunRovane({"data"}, tmp_.path(), 1705400000).status, 0);
  const RunResult r = Rovane({"--dump", "data/P1.NET", "data/ROVANE.DAT", "fido/chat/4.msg"});
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* part : {
           "data/P1.NET: WWIV packet, 1194 bytes, 5 records\n",
           "  msg_type 2 (email by number), msg_subtype 0",
           "  msg_type 5 (post to the sub's host), msg_subtype 13",
           "    [ Gated from FidoNet by the DemoNet gateway ]^J\n",
           "data/ROVANE.DAT: traffic statistics, 184 bytes, 3 areas\n"
           "  period since 1705400000 (Tue Jan 16 10:13:20 2024)\n",
           "  BBS.CHAT                                      12     1         2         2",
           "   174  destNet       0\n"
           "   176  destZone      1\n"
           "   178  origZone      1\n"
           "   180  destPoint     0\n"
           "   182  origPoint     0\n"
           "   184  replyTo       0\n",
           "    ^ADUZODUZE: 1 DemoNet N1 U1^M^J\n",
       }) {
    EXPECT_TRUE(Has(r.output, part)) << part << "\n" << r.output;
  }
}

TEST_F(ToolsRun, DumpOfAQueueCutInsideAMessageFails) {
  const std::string queue = ReadFile(At("data/s7.NET"));
  // Record 3 starts at 290 (420 less 24 + 106) and its body at 314, so a cut at 330 leaves 16 of
  // the 106 body bytes. The damage is reported at 308, where the length field stands, 18 bytes
  // into the header.
  WriteFile(At("data/s7.NET"), queue.substr(0, 330));  // inside record 3's body
  // The same bytes under a name that tells nothing of the format must give the same report.
  WriteFile(At("data/unnamed"), queue.substr(0, 330));
  for (const char* file : {"data/s7.NET", "data/unnamed"}) {
    const RunResult r = Rovane({"--dump", file});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(Has(r.output, "DAMAGED at offset 308: ")) << r.output;
    EXPECT_TRUE(Has(r.output,
                    "record 3: its length 106 runs past the end of the file ("
                    "16 body bytes follow)"))
        << r.output;
  }
  // The damaged queue comes first, so this also shows that the program goes on to the next name
  // after a failure.
  const RunResult missing = Rovane({"--dump", "data/s7.NET", "data/nothing.msg"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Has(missing.output, "data/nothing.msg: can't read it\n")) << missing.output;
  EXPECT_TRUE(Has(missing.errors, "rovane: data/nothing.msg: No such file")) << missing.errors;
}

TEST_F(ToolsRun, DumpOfWhatCannotBeAStoredMessageOrAFileFails) {
  // 4,000 random bytes under a stored message's name.
  std::string noise;
  // A xorshift generator with a fixed seed gives the same bytes on each run, so a failure can be
  // repeated. The seed must not be 0, which would yield nothing but zeros.
  std::uint32_t x = 2463534242u;
  for (int i = 0; i < 4000; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    noise += static_cast<char>(x & 0xFF);
  }
  WriteFile(At("9.msg"), noise);
  const RunResult random = Rovane({"--dump", "9.msg"});
  EXPECT_EQ(random.status, 1) << random.output;
  EXPECT_TRUE(Has(random.output, "  DAMAGED at offset ")) << random.output;

  using Kind = std::pair<const char*, const char*>;
  // The first element names its type because the list's element type is deduced from it; the bare
  // braces after it could not supply one.
  for (const auto& [file, kind] : {Kind{"/dev/null", "a character device"}, {"data", "a directory"}}) {
    const RunResult r = Rovane({"--dump", file});
    EXPECT_EQ(r.status, 1) << file;
    // The whole output is compared here, so nothing of the contents may be printed besides this
    // line.
    EXPECT_EQ(r.output, std::string(file) + ": not a file of any format but " + kind + "\n");
    EXPECT_EQ(r.errors, "") << file;
  }
}

TEST_F(ToolsRun, DumpEndsWith1WhereverTheBadFileStands) {
  WriteFile(At("short.msg"), "too short");
  // With the bad file first, last and in the middle, a status taken from only the first or only
  // the last file would give 0 in at least one case.
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{"short.msg", "fido/netmail/2.msg"},
        {"fido/netmail/2.msg", "short.msg"},
        {"fido/netmail/2.msg", "short.msg", "data/BBSDATA.NET"}}) {
    std::vector<std::string> args = {"--dump"};
    args.insert(args.end(), files.begin(), files.end());
    const RunResult r = Rovane(args);
    EXPECT_EQ(r.status, 1) << files[0];
    // Every file is shown, the bad one wherever it stands.
    for (const std::string& f : files) {
      EXPECT_TRUE(Has(r.output, f + ": ")) << f << "\n" << r.output;
    }
  }
}

}  // namespace
}  // namespace rovane::test
