// An export killed at every file operation it makes, then run again to its
// end: every queued message arrives as a whole stored message, exactly
// once, or twice for those of the batch in work at the kill (two messages
// here); the queue is gone; and nothing is left but the files the gateway
// documents.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/net_header.h"
#include "support/node_list.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned long kNow = 1705320000;
constexpr int kBatch = 2;  // messages marked together
const std::string kBatchEnv = "ROVANE_SYNC_BATCH=" + std::to_string(kBatch);

const char kConfig[] =
    "NODE: 7\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\nNETWORK: TestNet\nFTS: Y\n"
    "MAIL: fido/netmail\n"
    "SUB: 12 3 fido/echo FIDO.CHAT Y\n";

// Every queued message carries its marker "<<k>>" in its text.
std::string Marker(int k) { return "<<" + std::to_string(k) + ">>"; }

std::string Queued(int k, std::uint16_t type, std::uint16_t sub, const std::string& to,
                   const std::string& text) {
  NetHeader h;
  h.to_system = 7;
  h.from_system = 1;
  h.from_user = static_cast<std::uint16_t>(k);
  h.msg_type = type;
  h.msg_subtype = sub;
  h.date = static_cast<std::uint32_t>(kNow);
  std::string body = JoinBody(type, {to, "Subject " + std::to_string(k), "SYSOP #1", "Mon", ""});
  if (type == kMsgNewPost) body = std::string("12\0", 3) + body;  // the sub type as text
  return BuildNetMessageWithLength(h, body + Marker(k) + "\r\n" + text);
}

// Netmail and echomail, one large post, a type 26 post, a post that no
// entry takes and two emails without a FidoNet address, which go back.
std::string Queue() {
  std::string large;
  for (int i = 0; i < 4000; ++i) large += "A long line of the large message, number " + std::to_string(i) + "\r\n";
  return Queued(1, kMsgEmailByName, 0, "ANN OF 1:100/1", "Hello Ann\r\n") +
         Queued(7, kMsgEmailByName, 0, "CARL FIDO", "No address\r\n") +
         Queued(2, kMsgPost, 12, "", "First post\r\n") +
         Queued(3, kMsgPost, 12, "", large) +
         Queued(4, kMsgPost, 99, "", "Nobody takes this\r\n") +
         Queued(5, kMsgNewPost, 0, "", "A WWIV 5 post\r\n") +
         Queued(6, kMsgEmailByName, 0, "BOB OF 2:200/3", "Hello Bob\r\n") +
         Queued(8, kMsgEmailByName, 0, "DORA FIDO", "No address\r\n");
}
const std::set<int> kExported = {1, 2, 3, 5, 6};
const std::set<std::string> kReturned = {"Not sent: Subject 7", "Not sent: Subject 8"};

// The returned emails in the data directory's packets: how often each title.
std::map<std::string, int> ReturnedTitles(const TempDir& dir) {
  std::map<std::string, int> titles;
  for (const auto& e : fs::directory_iterator(dir / "data")) {
    const std::string name = e.path().filename().string();
    if (name.size() < 5 || name[0] != 'P' || name.substr(name.size() - 4) != ".NET") continue;
    for (const NetRecord& rec : ReadPacketFile(e.path().string())) {
      ++titles[SplitBody(rec.header.msg_type, rec.body).subject];
    }
  }
  return titles;
}

void LaySite(const TempDir& dir) {
  WriteFile(dir / "data/FIDO.NET", kConfig);
  WriteFile(dir / "data/BBSDATA.NET", BuildNodeList({{1, "555-0100", "Test BBS"}}));
  WriteFile(dir / "data/s7.NET", Queue());
  MakeDirs(dir / "fido/netmail");
  MakeDirs(dir / "fido/echo");
}

// The serial of a MSGID line does not count when two runs' messages are
// compared; it is collected instead.
std::string WithoutSerial(std::string bytes, std::string* serial) {
  const std::string kludge = "\x01MSGID: 1:100/5 ";
  const std::size_t at = bytes.find(kludge);
  if (at == std::string::npos || at + kludge.size() + 8 > bytes.size()) return bytes;
  if (serial) *serial = bytes.substr(at + kludge.size(), 8);
  bytes.replace(at + kludge.size(), 8, "xxxxxxxx");
  return bytes;
}

// The stored messages of both areas, by the marker of their message.
std::map<int, std::vector<std::string>> StoredByMarker(const TempDir& dir) {
  std::map<int, std::vector<std::string>> out;
  for (const char* area : {"fido/netmail", "fido/echo"}) {
    for (const auto& e : fs::directory_iterator(dir / area)) {
      const std::string bytes = ReadFile(e.path().string());
      int found = 0;
      for (int k = 1; k <= 6; ++k) {
        if (bytes.find(Marker(k)) != std::string::npos) found = k;
      }
      out[found].push_back(bytes);
    }
  }
  return out;
}

// Names a run may leave: the configuration, the node list, the statistics,
// the MSGID serials, the replaced files' hidden spares, the returned
// emails' packets, and stored messages.
std::vector<std::string> Undocumented(const TempDir& dir) {
  std::vector<std::string> odd;
  const std::set<std::string> data = {"FIDO.NET", "BBSDATA.NET", "ROVANE.DAT", "ROVANE.MID",
                                      ".rovane-spare-0", ".rovane-spare-1"};
  for (const auto& e : fs::directory_iterator(dir / "data")) {
    const std::string name = e.path().filename().string();
    if (name.size() >= 5 && name[0] == 'P' && name.substr(name.size() - 4) == ".NET") continue;
    if (!data.count(name)) odd.push_back(e.path().string());
  }
  for (const char* area : {"fido/netmail", "fido/echo"}) {
    for (const auto& e : fs::directory_iterator(dir / area)) {
      if (e.path().extension() != ".msg") odd.push_back(e.path().string());
    }
  }
  return odd;
}

TEST(ExportCrash, AKilledRunLosesNothingAndDamagesNothing) {
  // A run to its end, for the number of points and the messages as they
  // should be.
  TempDir reference;
  LaySite(reference);
  const RunResult whole = RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv}, {"data", "/F"}, reference.path(), kNow);
  ASSERT_EQ(whole.status, 0) << whole.output;
  const std::size_t at = whole.errors.find("crash points: ");
  ASSERT_NE(at, std::string::npos) << whole.errors;
  const long points = std::stol(whole.errors.substr(at + 14));
  std::map<int, std::string> want;
  for (const auto& [k, files] : StoredByMarker(reference)) {
    ASSERT_EQ(files.size(), 1u) << k;
    want[k] = WithoutSerial(files[0], nullptr);
  }
  ASSERT_EQ(want.size(), kExported.size());
  ASSERT_EQ(ReturnedTitles(reference).size(), kReturned.size());
  // One packet per batch of the returned emails' time: here two.
  ASSERT_TRUE(fs::exists(reference / "data/P2.NET"));
  ASSERT_FALSE(fs::exists(reference / "data/P3.NET"));

  int duplicates = 0;
  for (long n = 1; n <= points; ++n) {
    SCOPED_TRACE("killed at point " + std::to_string(n));
    TempDir dir;
    LaySite(dir);
    const RunResult killed = RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_CRASH_AT=" + std::to_string(n)},
                                        {"data", "/F"}, dir.path(), kNow);
    ASSERT_EQ(killed.signal, SIGKILL) << killed.output;
    const RunResult again = RunRovane({"data", "/F"}, dir.path(), kNow);
    ASSERT_EQ(again.status, 0) << again.output;

    std::set<std::string> serials;
    int twice = 0;
    for (const auto& [k, files] : StoredByMarker(dir)) {
      ASSERT_TRUE(kExported.count(k)) << "a stored message of no exported message: " << k;
      EXPECT_LE(files.size(), 2u) << k;
      if (files.size() == 2) ++twice;
      std::string first_serial;
      for (std::size_t c = 0; c < files.size(); ++c) {
        std::string serial;
        EXPECT_EQ(WithoutSerial(files[c], &serial), want[k]) << "message " << k << " damaged";
        // A copy has the MSGID of the first, so duplicate checks drop it;
        // different messages never share one.
        if (c == 0) {
          first_serial = serial;
          EXPECT_TRUE(serials.insert(serial).second) << "MSGID serial " << serial << " twice";
        } else {
          EXPECT_EQ(serial, first_serial) << "the copies of message " << k << " differ in MSGID";
        }
      }
    }
    EXPECT_EQ(StoredByMarker(dir).size(), kExported.size()) << "a message lost";
    EXPECT_LE(twice, kBatch);
    // Each returned email goes back; twice at most, when the kill fell
    // between its packet and its mark.
    const std::map<std::string, int> back = ReturnedTitles(dir);
    for (const std::string& title : kReturned) {
      EXPECT_TRUE(back.count(title)) << title << " lost";
      if (back.count(title)) {
        EXPECT_LE(back.at(title), 2) << title;
      }
    }
    EXPECT_EQ(back.size(), kReturned.size());
    duplicates += twice;
    EXPECT_FALSE(fs::exists(dir / "data/s7.NET"));
    EXPECT_EQ(Undocumented(dir), std::vector<std::string>{});
  }
  std::printf("export crash test: %ld points, %d duplicates seen\n", points, duplicates);
}

}  // namespace
}  // namespace rovane::test
