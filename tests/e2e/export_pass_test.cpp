// The export pass end to end: which queued messages become which stored
// messages, the listing, the statistics and what is left of the queue.
#include <gtest/gtest.h>

#include "e2e/export_fixture.h"
#include "formats/bytes.h"
#include "formats/stored_names.h"
#include "formats/area_stats.h"
#include "platform/file_ops.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

// Builds queues in memory, runs the program on them and judges it by what it leaves: stored
// message files, listing text, statistics records and whether the queue file is gone. Where a
// table row needs its own run, Fresh() comes first, then the configuration and the queue, then
// Run(). The kludge test instead puts its rows into one queue and finds each result by its number.
// Stored messages start at 2.msg in these directories, which is why that name recurs.
std::vector<AreaStats> StatsFile(const std::string& bytes) {
  std::vector<AreaStats> out;
  // Records begin after the first four bytes. The bound admits whole records only, so a short tail
  // is not decoded and a file of less than four bytes gives an empty list.
  for (std::size_t pos = 4; pos + kAreaStatsSize <= bytes.size(); pos += kAreaStatsSize) {
    out.push_back(DecodeAreaStats(reinterpret_cast<const std::uint8_t*>(bytes.data() + pos)));
  }
  return out;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : FindStoredMessages(dir)) names.push_back(e.name);
  return names;
}

TEST_F(ExportRun, PostAndEmailGoToTheirDirectories) {
  Queue(QueuedPost(12) + QueuedPost(13) + QueuedMail("sysop of 2/3", "Hi\r\n"));
  const RunResult r = Run();
  EXPECT_EQ(r.status, 0) << r.output;
  // The mail section comes first although the posts were queued ahead of it. Bytes count the name
  // line, the blank line and the body: "Name: JOE " is 10, two CR LF pairs are 4 and "Hi\r" is 3,
  // which makes 17; "Hello\r" makes 20. The gate mark, the closing CR LF, the origin line and the
  // final NUL are left out.
  EXPECT_EQ(Listing(r.output),
            "Mail:\n" + kHeading +
                "01 Jan 00  01:00:00    17 N5 U1         SYSOP of 2/3\n" + kRule +
                "1 Messages, 17 Bytes\n\n"
                "Sub 12:\n" + kHeading +
                "01 Jan 00  01:00:00    20 N5 U1         All\n" + kRule +
                "1 Messages, 20 Bytes\n\n"
                "Deleted with the queue, not exported: 1 post of subs without a SUB: line\n");

  const StoredMessage mail = Stored("fido/netmail/2.msg");
  EXPECT_EQ(mail.header.fromUserName, "N5 U1");
  EXPECT_EQ(mail.header.toUserName, "SYSOP");
  EXPECT_EQ(mail.header.subject, "Hi");
  EXPECT_EQ(mail.header.DateTime, "01 Jan 00  01:00:00");
  EXPECT_EQ(mail.header.destNet, 2);
  EXPECT_EQ(mail.header.destNode, 3);
  EXPECT_EQ(mail.header.origNet, 100);
  EXPECT_EQ(mail.header.origNode, 1);
  // Netmail has the bits 0x0081 on top of the 0x0100 that the echo post below carries alone.
  EXPECT_EQ(mail.header.Attribute, 0x0181);
  EXPECT_EQ(mail.header.destZone, 1);
  EXPECT_EQ(mail.header.origZone, 1);
  // The two words are added as int, so the sum is zero only if both are.
  EXPECT_EQ(mail.header.destPoint + mail.header.origPoint, 0);
  // The s suffix keeps the NUL: a plain "\0" would append nothing, and the check would miss the
  // terminator that ends the stored text. Of the body's CR LF only the CR stays.
  EXPECT_EQ(mail.text, kGateMark + "Name: JOE \r\n\r\nHi\r" + "\r\n" + kOrigin + "\0"s);

  const StoredMessage post = Stored("fido/echo/2.msg");
  EXPECT_EQ(post.header.toUserName, "All");
  EXPECT_EQ(post.header.destNet + post.header.destNode, 0);
  EXPECT_EQ(post.header.Attribute, 0x0100);
  EXPECT_EQ(post.text, kGateMark + "Name: JOE \r\n\r\nHello\r" + "\r\n" + kOrigin + "\0"s);

  EXPECT_EQ(Names(At("fido/netmail")), std::vector<std::string>{"2.msg"});
  EXPECT_EQ(Names(At("fido/echo")), std::vector<std::string>{"2.msg"});
  EXPECT_FALSE(Exists(At("data/s2.NET")));  // with the post of sub 13 in it

  // Statistics name a sub by its area name, not its number, and use the same byte counts as the
  // listing. The post of sub 13 leaves no record.
  const auto stats = StatsFile(ReadFile(At("data/ROVANE.DAT")));
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0].area, "Mail");
  EXPECT_EQ(stats[0].msgs_out, 1u);
  EXPECT_EQ(stats[0].bytes_out, 17u);
  EXPECT_EQ(stats[1].area, "ECHO_ONE");
  EXPECT_EQ(stats[1].bytes_out, 20u);
}

TEST_F(ExportRun, WhichEntryTakesWhichMessage) {
  struct Case {
    const char* what;
    std::string config_extra;
    std::string queue;
    std::vector<std::string> echo, echo2;  // stored messages written
    std::string listing;
  };
  const std::string one = "Sub 12:\n" + kHeading +
                          "01 Jan 00  01:00:00    20 N5 U1         All\n" + kRule +
                          "1 Messages, 20 Bytes\n\n";
  // What no entry takes goes with the queue, each kind named with its count.
  const std::string lead = "Deleted with the queue, not exported: ";
  // The extra entries follow those of kExportConfig, so with sub 12 listed twice the earlier line
  // wins and echo2 stays empty. A consumed record is not counted as deleted. In the last row the
  // queue starts with type 99 and sub 14, yet the report runs by reason: no SUB: line (15 and 16),
  // not flagged Y (14), by user number, unknown type.
  const Case cases[] = {
      {"sub without Y", "SUB: 13 5 fido/echo2 ECHO_TWO N\n", QueuedPost(13) + QueuedPost(13), {}, {},
       lead + "2 posts of subs not flagged Y\n"},
      {"same sub type twice: the first takes it", "SUB: 12 5 fido/echo2 ECHO_TWO Y\n",
       QueuedPost(12), {"2.msg"}, {}, one},
      {"post of sub type 0", "", QueuedPost(0), {}, {}, lead + "1 message of a type no entry takes\n"},
      {"email by number and consumed", "",
       Queued(kMsgEmailByNumber, 0, "", "x") + Queued(kMsgConsumed, 12, "", "x"), {}, {},
       lead + "1 email by user number\n"},
      {"every kind, in a fixed order", "SUB: 14 5 fido/echo2 ECHO_TWO N\n",
       Queued(99, 0, "", "x") + QueuedPost(14) + Queued(kMsgEmailByNumber, 0, "", "x") +
           QueuedPost(15) + QueuedPost(16) + Queued(kMsgEmailByNumber, 0, "", "x") + QueuedPost(12),
       {"2.msg"}, {},
       one + lead + "2 posts of subs without a SUB: line\n" + lead + "1 post of subs not flagged Y\n" +
           lead + "2 emails by user number\n" + lead + "1 message of a type no entry takes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    MakeDirs(At("fido/echo2"));
    Config(kExportConfig + c.config_extra);
    Queue(c.queue);
    const RunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Listing(r.output), c.listing);
    EXPECT_EQ(Names(At("fido/echo")), c.echo);
    EXPECT_EQ(Names(At("fido/echo2")), c.echo2);
    EXPECT_FALSE(Exists(At("data/s2.NET")));
  }
}

// The run and --check name the same fate for each message no entry takes.
TEST_F(ExportRun, TheRunAndTheCheckSayAlikeWhatGoesWithTheQueue) {
  MakeDirs(At("fido/echo2"));
  Config(kExportConfig + "SUB: 14 5 fido/echo2 ECHO_TWO N\n");
  // The last post is for sub 12, which has an entry flagged Y, but its sender is node 2, the
  // gateway itself, so it is passed over all the same.
  Queue(QueuedPost(14) + QueuedPost(15) + QueuedPost(15) + Queued(kMsgEmailByNumber, 0, "", "x") +
        Queued(99, 0, "", "x") + QueuedPost(12, "Hello\r\n", 2));
  // The check has to come first, since the run deletes the queue. It must also leave the queue as
  // it was, or the run could not report the same counts.
  const RunResult check = RunRovane({"--check", "data"}, tmp_->path(), kExportNow);
  const RunResult run = Run();
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string lead = "Deleted with the queue, not exported: ";
  const std::pair<const char*, std::string> alike[] = {
      {"type 3 post, sub type 14: 1 message, deleted with the queue: the SUB: line 9 is not "
       "flagged Y",
       lead + "1 post of subs not flagged Y\n"},
      {"type 3 post, sub type 15: 2 messages, deleted with the queue: no SUB: line for this sub",
       lead + "2 posts of subs without a SUB: line\n"},
      {"email by user number is not exported", lead + "1 email by user number\n"},
      {"1 message, deleted with the queue: no entry takes this type",
       lead + "1 message of a type no entry takes\n"},
      {"from this gateway's own node: 1 message, passed over",
       lead + "1 message of this gateway's own node, never sent back out\n"},
  };
  for (const auto& [checked, said] : alike) {
    EXPECT_NE(check.output.find(checked), std::string::npos) << checked << "\n" << check.output;
    EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
  }
}

TEST_F(ExportRun, NoQueueExportsNothing) {
  const RunResult r = Run();
  EXPECT_EQ(r.status, 0) << r.output;
  // With no queue there is not even a heading, and the run still counts as a success.
  EXPECT_EQ(Listing(r.output), "");
  EXPECT_TRUE(Names(At("fido/echo")).empty());
}

TEST_F(ExportRun, QueueAndNodeListAreFoundInAnyCase) {
  (void)RemoveFile(At("data/BBSDATA.NET"));
  // The upper-case list is removed first, so only the lower-case name is left to find. The origin
  // line expected below proves it was read, because a node that is not in the list gets none.
  WriteFile(At("data/bbsdata.net"), BuildNodeList({{5, "555-1234", "The Board"}}));
  WriteFile(At("data/S2.net"), QueuedPost(12));
  const RunResult r = Run();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Stored("fido/echo/2.msg").text, kGateMark + "Name: JOE \r\n\r\nHello\r\r\n" + kOrigin + "\0"s);
  EXPECT_FALSE(Exists(At("data/S2.net")));
}

TEST_F(ExportRun, OriginLine) {
  struct Case {
    const char* what;
    std::string config_extra;  // appended above the entries
    std::string queued;
    std::string dir;
    std::string text;  // after the gate mark
    std::string mark = kGateMark;
  };
  const std::string name = "Name: JOE \r\n\r\nHello\r";
  const std::string bare = "The Board [555-1234] - Node 5\r\n\r\n";
  // NETID moves or drops only the origin line; the CR LF after the body stays in each row. UUCP
  // mail loses the name line and the origin line together. Node 9 is not in the node list, so its
  // post has no origin line, but its gate mark still names N9.
  const Case cases[] = {
      {"bottom by default", "", QueuedPost(12), "echo", name + "\r\n" + kOrigin},
      {"top", "NETID: top\n", QueuedPost(12), "echo", kOrigin + name + "\r\n"},
      {"off", "NETID: OFF\n", QueuedPost(12), "echo", name + "\r\n"},
      {"UUCP addressee", "", QueuedMail("UUCP OF 1:2/3"), "netmail", "Hello\r\r\n"},
      {"node not in the node list", "", QueuedPost(12, "Hello\r\n", 9), "echo", name + "\r\n",
       "\x01" "DUZODUZE: 1 Net N9 U1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Config("NETWORK: Net\n" + c.config_extra + kExportConfig);
    Queue(c.queued);
    const RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Stored("fido/" + c.dir + "/2.msg").text, c.mark + c.text + "\0"s);
  }

  // Without a network name the origin line starts with the node's name.
  Fresh();
  std::string config = kExportConfig;
  // 13 is the length of "NETWORK: Net\n". If kExportConfig no longer held that line, find() would
  // give npos and replace() would throw.
  config.replace(config.find("NETWORK: Net\n"), 13, "");
  Config(config);
  Queue(QueuedPost(12));
  ASSERT_EQ(Run().status, 0);
  // The gate mark keeps both spaces around the absent name. Its literal is split after \x01
  // because the D that follows is a hex digit and would be read into the escape.
  EXPECT_EQ(Stored("fido/echo/2.msg").text,
            "\x01" "DUZODUZE: 1  N5 U1\r\n" + name + "\r\n" + bare + "\0"s);
}

// The header's words at 176 to 183 are destZone, origZone, destPoint and
// origPoint, as FidoNet software reads them. A point of the gateway's own
// node is netmail to that point, not mail to the gateway itself.
TEST_F(ExportRun, KludgeLinesAndZoneGate) {
  struct Case {
    std::string to;
    std::string kludges;  // ahead of the gate mark
    std::uint16_t dest_net, dest_node;
    std::string listed;  // end of the listing line
    std::string zones_points;  // bytes 176 to 183
  };
  // Mail for another zone is addressed to that zone's gate, with the own zone as net and the other
  // zone as node: 2:5/6 becomes 1/2. The real address stays in the INTL line, the listing and the
  // zone words. Those are low byte first, so "\2\0\1\0\7\0\0\0" is zone 2 from zone 1, point 7
  // from point 0. The length 8 is given because the bytes contain NULs.
  const Case cases[] = {
      {"JOE OF 2:5/6",
       "\x01"
       "INTL 2:5/6 1:100/1\r\n",
       1, 2, "JOE of 5/6\n", std::string("\2\0\1\0\0\0\0\0", 8)},
      {"JOE OF 2/3", "", 2, 3, "JOE of 2/3\n", std::string("\1\0\1\0\0\0\0\0", 8)},
      {"JOE OF 2:5/6.7",
       "\x01"
       "TOPT 7\r\n\x01"
       "INTL 2:5/6 1:100/1\r\n",
       1, 2, "JOE of 5/6\n", std::string("\2\0\1\0\7\0\0\0", 8)},
      {"JOE OF 1:2/3.4",
       "\x01"
       "TOPT 4\r\n",
       2, 3, "JOE of 2/3\n", std::string("\1\0\1\0\4\0\0\0", 8)},
      {"JOE OF 1:100/1.4",
       "\x01"
       "TOPT 4\r\n",
       100, 1, "JOE of 100/1\n", std::string("\1\0\1\0\4\0\0\0", 8)},
  };
  // One queue holds all rows, so row i is stored as i + 2 and each message must come out
  // unaffected by the kludges of the one before it.
  std::string queue;
  for (const Case& c : cases) queue += QueuedMail(c.to);
  Queue(queue + QueuedPost(12));  // right after the netmail to a point: no TOPT
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.output;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.to);
    const StoredMessage m = Stored("fido/netmail/" + std::to_string(i + 2) + ".msg");
    EXPECT_EQ(m.text.substr(0, c.kludges.size() + kGateMark.size()), c.kludges + kGateMark);
    EXPECT_EQ(m.header.destNet, c.dest_net);
    EXPECT_EQ(m.header.destNode, c.dest_node);
    EXPECT_NE(r.output.find("N5 U1         " + c.listed), std::string::npos);
    // Read from the raw file, so the check covers the byte layout itself and not just what the
    // parser makes of it.
    EXPECT_EQ(ReadFile(At("fido/netmail/" + std::to_string(i + 2) + ".msg")).substr(176, 8),
              c.zones_points);
  }
  EXPECT_EQ(Stored("fido/echo/2.msg").text.substr(0, kGateMark.size()), kGateMark);
  // The post before which a netmail to point 4 was queued still has both points zero and its own
  // zone in both zone words.
  EXPECT_EQ(ReadFile(At("fido/echo/2.msg")).substr(176, 8), std::string("\1\0\1\0\0\0\0\0", 8));
}

}  // namespace
}  // namespace rovane::test
