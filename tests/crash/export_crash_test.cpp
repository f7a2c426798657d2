// An export killed at every file operation it makes, then run again to its
// end: every queued message arrives as a whole stored message exactly
// once, each returned email's answer once; the queue is gone; and nothing
// is left but the files the gateway documents. Also beside the marks log
// of an earlier work file, whose records name the fresh queue's; and with
// a tosser that takes the numbered messages away right after the kill (as
// the mail run does), before the next run looks; and with SYNC: N, where
// the order of the writes alone holds against a kill.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "crash/crash_site.h"
#include "formats/bytes.h"
#include "formats/net_header.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

namespace fs = std::filesystem;

constexpr int kLastMarker = 6;  // the highest of an exported message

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
    if (!IsPacketName(e.path().filename().string())) continue;
    for (const NetRecord& rec : ReadPacketFile(e.path().string())) {
      ++titles[SplitBody(rec.header.msg_type, rec.body).subject];
    }
  }
  return titles;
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
    if (IsPacketName(name)) continue;
    if (!data.count(name)) odd.push_back(e.path().string());
  }
  for (const char* area : {"fido/netmail", "fido/echo"}) {
    for (const auto& e : fs::directory_iterator(dir / area)) {
      if (e.path().extension() != ".msg") odd.push_back(e.path().string());
    }
  }
  return odd;
}

// A log left by a work file that is gone: a staged record and a mark for
// each record of the fresh queue, many times over.
void LayStaleLog(const TempDir& dir) {
  const std::string queue = Queue();
  std::string log;
  auto record = [&](std::uint32_t value, std::uint32_t tag) {
    std::uint8_t raw[8];
    Put32(raw, value);
    Put32(raw + 4, ~value ^ tag);
    log.append(reinterpret_cast<const char*>(raw), sizeof raw);
  };
  for (int round = 0; round < 4; ++round) {
    std::uint32_t i = 0;
    for (std::size_t at = 0; at + kNetHeaderSize <= queue.size(); ++i) {
      record(i, 0x53000000);
      record(static_cast<std::uint32_t>(at), 0);
      const auto* raw = reinterpret_cast<const std::uint8_t*>(queue.data() + at);
      at += kNetHeaderSize + Get16(raw + 12) * 2 + Get32(raw + 18);
    }
  }
  WriteFile(dir / "data/.rovane-s7.NET.marks", log);
}

// The numbered messages of both areas moved away, as a tosser takes them.
void Toss(const TempDir& dir) {
  MakeDirs(dir / "tossed");
  for (const char* area : {"netmail", "echo"}) {
    for (const auto& e : fs::directory_iterator(dir / ("fido/" + std::string(area)))) {
      if (e.path().extension() != ".msg") continue;
      fs::rename(e.path(),
                 dir / ("tossed/" + std::string(area) + "-" + e.path().filename().string()));
    }
  }
}

// What the tosser took, back beside what the next run stored, to be counted.
void Untoss(const TempDir& dir) {
  for (const auto& e : fs::directory_iterator(dir / "tossed")) {
    fs::rename(e.path(), dir / ("fido/echo/tossed-" + e.path().filename().string()));
  }
  fs::remove(dir / "tossed");
}

enum class Variant { Alone, StaleLog, Tosser, SyncOff };

class ExportCrash : public ::testing::TestWithParam<Variant> {};

TEST_P(ExportCrash, AKilledRunStoresEachMessageOnce) {
  const bool stale_log = GetParam() == Variant::StaleLog;
  const bool tosser = GetParam() == Variant::Tosser;
  const bool sync_off = GetParam() == Variant::SyncOff;
  auto lay = [&](const TempDir& dir) {
    LayExport(dir, Queue());
    if (stale_log) LayStaleLog(dir);
    if (sync_off) {
      const std::string fido_net = ReadFile(dir / "data/FIDO.NET");
      WriteFile(dir / "data/FIDO.NET", "SYNC: N\n" + fido_net);
    }
  };
  // A run to its end, for the number of points and the messages as they
  // should be.
  TempDir reference;
  lay(reference);
  const RunResult whole =
      RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv}, kExportArgs, reference.path(), kExportNow);
  ASSERT_EQ(whole.status, 0) << whole.output;
  const long points = CrashPointsOf(whole);
  ASSERT_GT(points, 0);
  const std::map<int, std::string> want = StoredOnce(reference, kLastMarker);
  std::set<int> exported;
  for (const auto& [k, bytes] : want) exported.insert(k);
  ASSERT_EQ(exported, kExported);
  ASSERT_EQ(ReturnedTitles(reference).size(), kReturned.size());
  // One packet per batch of the returned emails' time: here two.
  ASSERT_TRUE(fs::exists(reference / "data/P2.NET"));
  ASSERT_FALSE(fs::exists(reference / "data/P3.NET"));

  int duplicates = 0;
  for (long n = 1; n <= points; ++n) {
    SCOPED_TRACE("killed at point " + std::to_string(n));
    TempDir dir;
    lay(dir);
    const RunResult killed =
        RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_CRASH_AT=" + std::to_string(n)},
                   kExportArgs, dir.path(), kExportNow);
    ASSERT_EQ(killed.signal, SIGKILL) << "point " << n << " was not reached:\n"
                                      << killed.output << killed.errors;
    if (tosser) Toss(dir);
    const RunResult again = RunRovane(kExportArgs, dir.path(), kExportNow);
    ASSERT_EQ(again.status, 0) << again.output;
    if (tosser) Untoss(dir);

    const int twice = CheckStored(dir, want, kLastMarker);
    EXPECT_EQ(twice, 0) << "a message arrived twice";
    // Each returned email goes back once, the kill where it may.
    const std::map<std::string, int> back = ReturnedTitles(dir);
    for (const std::string& title : kReturned) {
      EXPECT_EQ(back.count(title) ? back.at(title) : 0, 1) << title;
    }
    EXPECT_EQ(back.size(), kReturned.size());
    duplicates += twice;
    EXPECT_FALSE(fs::exists(dir / "data/s7.NET"));
    EXPECT_EQ(Undocumented(dir), std::vector<std::string>{});
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("export crash test%s: %ld points, %d duplicates seen\n",
              stale_log  ? " beside a stale log"
              : tosser   ? " with a tosser after the kill"
              : sync_off ? " with SYNC: N"
                         : "",
              points, duplicates);
}

INSTANTIATE_TEST_SUITE_P(Runs, ExportCrash,
                         ::testing::Values(Variant::Alone, Variant::StaleLog, Variant::Tosser,
                                           Variant::SyncOff),
                         [](const auto& info) {
                           return info.param == Variant::StaleLog  ? "BesideAStaleLog"
                                  : info.param == Variant::Tosser  ? "WithATosser"
                                  : info.param == Variant::SyncOff ? "WithSyncOff"
                                                                   : "Alone";
                         });

}  // namespace
}  // namespace rovane::test
