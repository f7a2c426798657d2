// The README guide's site as written, with Debian's crashmail: its
// FIDO.NET and examples/mailrun.sh, every /srv path moved below a
// temporary folder. A run from cron gates mail both ways and prints
// nothing; with a typo in FIDO.NET it prints the error and ends with 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

TEST(MailRunInterop, TheGuidesSiteGatesBothWaysAndTellsOnlyAFailure) {
  if (!CrashmailInstalled()) GTEST_SKIP() << "crashmail is not installed";
  TempDir tmp;
  CrashmailNode node(GuideNode(tmp), FailTest);
  const std::string srv = tmp / "srv/";
  const std::string net = tmp / "srv/bbs/net";
  std::filesystem::create_directories(net);
  const std::string config = Replaced(ReadmeBlock("**3. FIDO.NET.**"), "/srv/", srv);
  WriteFile(net + "/FIDO.NET", config);
  for (const char* f : {"BBSDATA.NET", "s7.NET"}) {
    std::filesystem::copy(std::string(ROVANE_SOURCE_DIR) + "/examples/data/" + f, net + "/" + f);
  }
  const std::string script = Replaced(ReadFile(std::string(ROVANE_SOURCE_DIR) +
                                               "/examples/mailrun.sh"),
                                      "/srv/", srv);
  WriteFile(tmp / "mailrun.sh", Replaced(script, "/usr/local/bin/rovane", ROVANE_BINARY));

  // What the uplink sent: a netmail for a board user, a post in BBS.CHAT.
  node.Receive(InteropSite::FromUplink(
      {UplinkMessage("Joe User", "Bob Fido", "Hello", "\x01INTL 1:100/5 1:100/1\rHi Joe\r"),
       UplinkMessage("All", "Ann Echo", "Chat", "AREA:BBS.CHAT\r\x01MSGID: 1:100/1 1\rEcho\r"
                                                "--- x\r * Origin: Up (1:100/1)\r")}));
  const RunResult r = RunProgram("/bin/sh", {}, {tmp / "mailrun.sh"}, tmp.path(), kNow);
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
  EXPECT_NE(ReadFile(tmp / "srv/fido/log/rovane.log").find(" Total time: "), std::string::npos);

  // A keyword typo: the one mail, both streams as cron gathers them, is the
  // listing's line of each pass, each followed by what is wrong, where,
  // what to do and what that pass leaves; the script ends with 1.
  WriteFile(net + "/FIDO.NET", Replaced(config, "FNET: 100", "FNTE: 100"));
  const RunResult typo = RunProgram(
      "/bin/sh", {}, {"-c", "exec /bin/sh \"$0\" 2>&1", tmp / "mailrun.sh"}, tmp.path(), kNow);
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

}  // namespace
}  // namespace rovane::test
