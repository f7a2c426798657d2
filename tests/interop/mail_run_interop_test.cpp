// The README guide's site as written, with Debian's crashmail: its
// FIDO.NET and examples/mailrun.sh, every /srv path moved below a
// temporary folder. A run from cron gates mail both ways and prints
// nothing; with a typo in FIDO.NET it prints the error and ends with 1;
// a toss that fails is told, though crashmail ends with 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "interop/interop_site.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The first ``` block of the README after `heading`.
std::string ReadmeBlock(const std::string& heading) {
  const std::string readme = ReadFile(std::string(ROVANE_SOURCE_DIR) + "/README.md");
  const std::size_t at = readme.find("```\n", readme.find(heading)) + 4;
  return readme.substr(at, readme.find("```\n", at) - at);
}

CrashmailSetup GuideNode(const TempDir& tmp) {
  CrashmailSetup s;
  s.home = tmp / "srv/fido";
  s.netmail_dir = tmp / "srv/fido/msg/netmail";
  s.bad_dir = tmp / "srv/fido/msg/bad";
  s.areas = {{"BBS.CHAT", tmp / "srv/fido/msg/bbs.chat"},
             {"BBS.TECH", tmp / "srv/fido/msg/bbs.tech"}};
  return s;
}

// The guide's site below a temporary folder: crashmail's node, the
// board's network directory with the guide's FIDO.NET, the examples'
// node list and queue, and the mail run with its paths moved.
class MailRunInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CrashmailInstalled()) GTEST_SKIP() << "crashmail is not installed";
    node_ = std::make_unique<CrashmailNode>(GuideNode(tmp_), FailTest);
    std::filesystem::create_directories(net_);
    config_ = Replaced(ReadmeBlock("**3. FIDO.NET.**"), "/srv/", srv_);
    WriteFile(net_ + "/FIDO.NET", config_);
    for (const char* f : {"BBSDATA.NET", "s7.NET"}) {
      std::filesystem::copy(std::string(ROVANE_SOURCE_DIR) + "/examples/data/" + f, net_ + "/" + f);
    }
    const std::string script =
        Replaced(ReadFile(std::string(ROVANE_SOURCE_DIR) + "/examples/mailrun.sh"), "/srv/", srv_);
    WriteFile(tmp_ / "mailrun.sh", Replaced(script, "/usr/local/bin/rovane", ROVANE_BINARY));
  }
  RunResult MailRun() {
    return RunProgram("/bin/sh", {}, {tmp_ / "mailrun.sh"}, tmp_.path(), kNow);
  }
  // What the run said with the temporary folder taken out of its paths,
  // as the sysop of the guide's site reads it.
  std::string Said(const std::string& text) { return Replaced(text, tmp_.path(), ""); }

  TempDir tmp_;
  std::unique_ptr<CrashmailNode> node_;
  const std::string srv_ = tmp_ / "srv/";
  const std::string net_ = tmp_ / "srv/bbs/net";
  std::string config_;
};

TEST_F(MailRunInterop, TheGuidesSiteGatesBothWaysAndTellsOnlyAFailure) {
  CrashmailNode& node = *node_;
  const std::string& net = net_;
  const std::string& config = config_;
  // What the uplink sent: a netmail for a board user, a post in BBS.CHAT.
  node.Receive(InteropSite::FromUplink(
      {UplinkMessage("Joe User", "Bob Fido", "Hello", "\x01INTL 1:100/5 1:100/1\rHi Joe\r"),
       UplinkMessage("All", "Ann Echo", "Chat", "AREA:BBS.CHAT\r\x01MSGID: 1:100/1 1\rEcho\r"
                                                "--- x\r * Origin: Up (1:100/1)\r")}));
  const RunResult r = MailRun();
  EXPECT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "");

  // FidoNet to WWIV: both messages in one packet for the board.
  std::vector<NetRecord> records;
  for (const auto& e : std::filesystem::directory_iterator(net)) {
    const std::string name = e.path().filename().string();
    if (name[0] == 'P' && name != "P1.NET") ADD_FAILURE() << "more than one packet: " << name;
    if (name == "P1.NET") records = ReadPacketFile(e.path().string());
  }
  EXPECT_EQ(records.size(), 2u);
  // WWIV to FidoNet: crashmail's scan sent the queue's mail on: both
  // emails, and the two posts of the sub flagged Y.
  const std::vector<PacketMessage> sent = AllMessages(node.TakeOutbound());
  int echo = 0, netmail = 0;
  std::set<std::string> from;
  for (const PacketMessage& m : sent) {
    (AreaTag(m) == "BBS.CHAT" ? echo : netmail) += 1;
    from.insert(m.from);
  }
  EXPECT_EQ(echo, 2);
  EXPECT_EQ(netmail, 2);
  // REALNAMES: Y: each under its writer's name, none as N<node> U<user>.
  EXPECT_EQ(from, (std::set<std::string>{"SYSOP", "MARY JONES", "JOE USER"}));
  EXPECT_FALSE(Exists(net + "/s7.NET"));
  // The run's listing went to the guide's log.
  EXPECT_NE(ReadFile(tmp_ / "srv/fido/log/rovane.log").find(" Total time: "), std::string::npos);

  // A keyword typo: the one mail, both streams as cron gathers them, is the
  // listing's line of each pass, each followed by what is wrong, where,
  // what to do and what that pass leaves; the script ends with 1.
  WriteFile(net + "/FIDO.NET", Replaced(config, "FNET: 100", "FNTE: 100"));
  const RunResult typo = RunProgram(
      "/bin/sh", {}, {"-c", "exec /bin/sh \"$0\" 2>&1", tmp_ / "mailrun.sh"}, tmp_.path(), kNow);
  EXPECT_EQ(typo.status, 1);
  EXPECT_EQ(typo.output,
            "Error in FIDO.NET file Line 4\n"
            "rovane: " +
                net + "/FIDO.NET line 4: unknown keyword \"FNTE\" (run rovane --check " + net +
                ")\n"
                "rovane: the import pass stops at line 4 of FIDO.NET: the areas from there on are "
                "not imported in this run; their mail waits for the next run\n"
                "Error in FIDO.NET file Line 4\n"
                "rovane: the export pass stops at line 4 of FIDO.NET: no queue s7.NET waits\n"
                "mailrun: rovane ended with status 1\n");
}

// crashmail cannot write a post into BBS.CHAT (the area is not the run's
// user's to write) and ends with status 0, the packet left in its
// inbound. The mail run says what crashmail said, which packet it left
// and what follows, and ends with 1. Once the area is put right, the next
// toss takes the packet again, and the post goes to BAD as a duplicate,
// as the mail said.
TEST_F(MailRunInterop, AFailedTossIsToldThoughCrashmailEndsWith0) {
  if (!CanRunUnprivileged()) GTEST_SKIP() << "cannot run as a user whom permissions bind";
  ASSERT_EQ(MailRun().status, 0);  // the queue's mail goes out first
  node_->TakeOutbound();
  node_->Receive(InteropSite::FromUplink(
      {UplinkMessage("All", "Ann Echo", "Chat", "AREA:BBS.CHAT\r\x01MSGID: 1:100/1 2\rEcho\r")}));
  // As root, the whole site goes to the user nobody, who runs the mail
  // run with a copy of the program it may run.
  const bool root = ::geteuid() == 0;
  const std::string rovane = tmp_ / "rovane";
  std::filesystem::copy_file(ROVANE_BINARY, rovane);
  WriteFile(tmp_ / "mailrun.sh", Replaced(ReadFile(tmp_ / "mailrun.sh"), ROVANE_BINARY, rovane));
  if (root) {
    ASSERT_EQ(::chown(tmp_.path().c_str(), 65534, 65534), 0);
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp_.path())) {
      ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
    }
  }
  const auto run = [&] {
    if (!root) return MailRun();
    return RunProgram(
        "setpriv", {},
        {"--reuid=65534", "--regid=65534", "--clear-groups", "/bin/sh", tmp_ / "mailrun.sh"},
        tmp_.path(), kNow);
  };
  const std::string chat = tmp_ / "srv/fido/msg/bbs.chat";
  ASSERT_EQ(::chmod(chat.c_str(), 0555), 0);
  const RunResult failed = run();
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(Said(failed.output),
            "CrashMail II 1.7 started successfully!\n"
            "Tossing files in /srv/fido/inbound...\n"
            "Tossing 00000001.pkt (0K) from 1:100/1.0 (15-Jan-24 12:00:00) / 4d\n"
            "Is in HandleMessage()\n"
            "Failed to write to /srv/fido/msg/bbs.chat/4.msg\n"
            "CrashMail end\n");
  EXPECT_EQ(Said(failed.errors),
            "mailrun: crashmail TOSS did not toss /srv/fido/inbound/00000001.pkt\n"
            "mailrun: crashmail TOSS failed, though it ended with status 0 (its log: "
            "/srv/fido/log/crashmail.log)\n"
            "mailrun: put right what crashmail names before the next run: the next toss takes "
            "the packets left again, and the messages of them that this toss read go to BAD as "
            "duplicates\n");
  EXPECT_TRUE(Exists(tmp_ / "srv/fido/inbound/00000001.pkt"));
  // The guide shows this mail as it is.
  const std::string readme = ReadFile(std::string(ROVANE_SOURCE_DIR) + "/README.md");
  EXPECT_NE(readme.find("```\n" + Said(failed.output) + Said(failed.errors) + "```\n"),
            std::string::npos);

  ASSERT_EQ(::chmod(chat.c_str(), 0755), 0);
  const RunResult again = run();
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(Said(again.output),
            "CrashMail II 1.7 started successfully!\n"
            "Tossing files in /srv/fido/inbound...\n"
            "Tossing 00000001.pkt (0K) from 1:100/1.0 (15-Jan-24 12:00:00) / 4d\n"
            "Is in HandleMessage()\n"
            "Duplicate message in BBS.CHAT\n"
            "Area BAD -- 1 messages\n"
            "Area BBS.CHAT -- 0 messages (1 dupes)\n"
            "   Total ->     Read messages:      1     Written messages:      0\n"
            "Imported -> Imported messages:      0      Routed netmails:      0\n"
            "     Bad ->      Bad messages:      0   Duplicate messages:      1\n"
            "Scanning for orphan files\n"
            "Scanning for old packets\n"
            "Scanning for new files to pack\n"
            "CrashMail end\n");
  EXPECT_EQ(Said(again.errors),
            "mailrun: crashmail TOSS logged errors, though it ended with status 0 (its log: "
            "/srv/fido/log/crashmail.log)\n");
  EXPECT_EQ(NamesIn(tmp_ / "srv/fido/inbound"), std::set<std::string>{});
  EXPECT_EQ(node_->BadMessages().size(), 1u);
}

}  // namespace
}  // namespace rovane::test
