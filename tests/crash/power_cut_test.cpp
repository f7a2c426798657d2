// A power cut at every file-system operation of an import and of an
// export, in the platform's model of what a disk keeps when it keeps no
// more than POSIX promises (platform/power_cut.h): what was not synced is
// dropped, or torn at a sector boundary; names not synced in their
// directory vanish or come back. The pass then runs again to its end.
// Every imported message must arrive exactly once; every exported one at
// least once and at most twice, no more than one batch of them twice; no
// stored message or record may be damaged; every packet must read whole;
// nothing may be left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "crash/crash_site.h"
#include "formats/net_header.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

namespace fs = std::filesystem;

struct Figures {
  long points = 0;
  int cuts_with_duplicates = 0;
  int duplicates = 0;
  int largest_doubled = 0;  // messages of one cut that arrived twice
};

void Count(Figures& f, int twice) {
  if (twice > 0) ++f.cuts_with_duplicates;
  f.duplicates += twice;
  f.largest_doubled = std::max(f.largest_doubled, twice);
}

// Cut at point `k`: the crash binary makes the disk what the model keeps,
// then kills itself.
void CutAt(const std::string& cut, long k, const std::vector<std::string>& args,
           const std::string& cwd, unsigned long now) {
  const RunResult r = RunProgram(ROVANE_CRASH_BINARY,
                                 {kBatchEnv, "ROVANE_POWER_CUT=" + cut,
                                  "ROVANE_CRASH_AT=" + std::to_string(k)},
                                 args, cwd, now);
  ASSERT_EQ(r.signal, SIGKILL) << "point " << k << " was not reached:\n" << r.output;
}

// ---- import: netmail and echomail, three messages each, one of 20 KB.

constexpr std::size_t kLargeText = 20000;

Figures ImportCuts(const std::string& cut) {
  Figures f;
  TempDir reference;
  LayImport(reference, kLargeText);
  const RunResult whole = RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_POWER_CUT=" + cut},
                                     kImportArgs, reference.path(), kImportNow);
  EXPECT_EQ(whole.status, 0) << whole.output;
  const std::map<std::string, std::string> want = RecordsBySubject(reference / "data");
  EXPECT_EQ(want.size(), ImportMessages(kLargeText).size());
  f.points = CrashPointsOf(whole);
  for (long k = 1; k <= f.points; ++k) {
    SCOPED_TRACE(cut + " cut at point " + std::to_string(k));
    TempDir dir;
    LayImport(dir, kLargeText);
    CutAt(cut, k, kImportArgs, dir.path(), kImportNow);
    const RunResult again = RunProgram(ROVANE_BINARY, {}, kImportArgs, dir.path(), kImportNow);
    EXPECT_EQ(again.status, 0) << again.output;
    const int twice = CheckImport(dir, want, kLargeText);
    EXPECT_EQ(twice, 0) << "a message arrived more than once";
    Count(f, twice);
    if (::testing::Test::HasFailure()) break;
  }
  return f;
}

// A cut as soon as an import of WWIV 5 posts has ended: what it published
// and the files it replaced (ROVANE.DAT, ROVANE.KEY) are kept as they
// were, and the next run imports nothing again.
void CutAtTheEnd(const std::string& cut) {
  const auto lay = [](const TempDir& dir) {
    LayImport(dir, kLargeText);
    WriteFile(dir / "data/FIDO.NET", "WWIV: 5\n" + ReadFile(dir / "data/FIDO.NET"));
  };
  TempDir reference, dir;
  lay(reference);
  lay(dir);
  const RunResult whole =
      RunProgram(ROVANE_BINARY, {kBatchEnv}, kImportArgs, reference.path(), kImportNow);
  ASSERT_EQ(whole.status, 0) << whole.output;
  const RunResult r =
      RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_POWER_CUT=" + cut, "ROVANE_CUT_AT_END=1"},
                 kImportArgs, dir.path(), kImportNow);
  ASSERT_EQ(r.signal, SIGKILL) << r.output;
  for (const char* file : {"data/P1.NET", "data/ROVANE.DAT", "data/ROVANE.KEY"}) {
    ASSERT_TRUE(fs::exists(dir / file)) << file << " lost";
    EXPECT_EQ(ReadFile(dir / file), ReadFile(reference / file)) << file;
  }
  const RunResult again = RunProgram(ROVANE_BINARY, {}, kImportArgs, dir.path(), kImportNow);
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_FALSE(fs::exists(dir / "data/P2.NET")) << again.output;
  for (const auto& e : fs::directory_iterator(dir / "data")) {
    EXPECT_NE(e.path().filename().string().rfind(".rovane-", 0), 0u) << e.path() << " is left";
  }
}

// ---- export: netmail and echomail, one post of about 200 KB, an email
// without a FidoNet address (it goes back to its sender).

constexpr int kQueued = 5;

std::string ExportQueue() {
  std::string large;
  for (int i = 0; large.size() < 200000; ++i) large += "A line of the large post, number " + std::to_string(i) + "\r\n";
  return Queued(1, kMsgEmailByName, 0, "ANN OF 1:100/1", "Hello Ann\r\n") +
         Queued(2, kMsgPost, 12, "", "First post\r\n") +
         Queued(kQueued + 1, kMsgEmailByName, 0, "CARL FIDO", "No address\r\n") +
         Queued(3, kMsgPost, 12, "", large) +
         Queued(4, kMsgPost, 12, "", "Third post\r\n") +
         Queued(5, kMsgEmailByName, 0, "BOB OF 2:200/3", "Hello Bob\r\n");
}

void CheckExport(const TempDir& dir, const std::map<int, std::string>& want, int& twice) {
  twice = CheckStored(dir, want, kQueued);
  EXPECT_LE(twice, kBatch + 1) << "more than the batch in work arrived twice";
  EXPECT_FALSE(fs::exists(dir / "data/s7.NET"));
  const std::set<std::string> data = {"FIDO.NET", "BBSDATA.NET", "ROVANE.DAT", "ROVANE.MID"};
  int returned = 0;  // the addressless email's, whole, in the packets
  for (const auto& e : fs::directory_iterator(dir / "data")) {
    const std::string name = e.path().filename().string();
    if (IsPacketName(name)) {
      const std::vector<NetRecord> back = ReadPacketFile(e.path().string());
      EXPECT_FALSE(back.empty()) << e.path() << " is empty";
      for (const NetRecord& rec : back) {
        EXPECT_EQ(SplitBody(rec.header.msg_type, rec.body).subject,
                  "Not sent: Subject " + std::to_string(kQueued + 1));
        ++returned;
      }
      continue;
    }
    EXPECT_TRUE(data.count(name)) << e.path() << " is left";
  }
  EXPECT_GE(returned, 1) << "the returned email lost";
  EXPECT_LE(returned, 2);
  for (const char* area : {"fido/netmail", "fido/echo"}) {
    for (const auto& e : fs::directory_iterator(dir / area)) {
      EXPECT_EQ(e.path().extension(), ".msg") << e.path() << " is left";
    }
  }
}

// A reading of FIDO.NET that stops after every entry: the queue, all of it
// exported, is kept for the next run under its own name.
const std::string kStops = "what is this\n";

// With `kept`, the run cut is one whose reading stops, and the next run,
// the configuration mended, finishes the queue.
Figures ExportCuts(const std::string& cut, bool kept = false) {
  Figures f;
  TempDir reference;
  LayExport(reference, ExportQueue());
  const RunResult whole = RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_POWER_CUT=" + cut},
                                     kExportArgs, reference.path(), kExportNow);
  EXPECT_EQ(whole.status, 0) << whole.output;
  const std::map<int, std::string> want = StoredOnce(reference, kQueued);
  EXPECT_EQ(want.size(), static_cast<std::size_t>(kQueued));
  f.points = CrashPointsOf(whole);
  const std::string config = ReadFile(reference / "data/FIDO.NET");
  if (kept) {
    TempDir stops;
    LayExport(stops, ExportQueue());
    WriteFile(stops / "data/FIDO.NET", config + kStops);
    const RunResult r = RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_POWER_CUT=" + cut},
                                   kExportArgs, stops.path(), kExportNow);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(fs::exists(stops / "data/s7.NET"));
    f.points = CrashPointsOf(r);
  }
  for (long k = 1; k <= f.points; ++k) {
    SCOPED_TRACE(cut + (kept ? " cut of a run that keeps the queue" : " cut") + " at point " +
                 std::to_string(k));
    TempDir dir;
    LayExport(dir, ExportQueue());
    if (kept) WriteFile(dir / "data/FIDO.NET", config + kStops);
    CutAt(cut, k, kExportArgs, dir.path(), kExportNow);
    if (kept) WriteFile(dir / "data/FIDO.NET", config);
    const RunResult again = RunProgram(ROVANE_BINARY, {}, kExportArgs, dir.path(), kExportNow);
    EXPECT_EQ(again.status, 0) << again.output;
    int twice = 0;
    CheckExport(dir, want, twice);
    Count(f, twice);
    if (::testing::Test::HasFailure()) break;
  }
  return f;
}

void Report(const char* what, const std::string& cut, const Figures& f) {
  std::printf("power cut (%s), %s: %ld points, %d cuts with duplicates, %d duplicates seen, "
              "largest batch doubled %d\n",
              cut.c_str(), what, f.points, f.cuts_with_duplicates, f.duplicates, f.largest_doubled);
  ::testing::Test::RecordProperty(std::string(what) + "_" + cut + "_points", static_cast<int>(f.points));
  ::testing::Test::RecordProperty(std::string(what) + "_" + cut + "_largest_doubled", f.largest_doubled);
}

class PowerCut : public ::testing::TestWithParam<std::string> {};

TEST_P(PowerCut, AnImportBringsEachMessageExactlyOnce) {
  const Figures f = ImportCuts(GetParam());
  EXPECT_GT(f.points, 0);
  Report("import", GetParam(), f);
}

TEST_P(PowerCut, ACutJustAfterAnImportEndsKeepsWhatItWrote) { CutAtTheEnd(GetParam()); }

TEST_P(PowerCut, AnExportLosesAndDamagesNothing) {
  const Figures f = ExportCuts(GetParam());
  EXPECT_GT(f.points, 0);
  Report("export", GetParam(), f);
}

// The marks of a kept queue are durable before it goes back under its own
// name, where the next run takes it afresh with new MSGID serials.
TEST_P(PowerCut, AKeptQueueLosesAndDamagesNothing) {
  const Figures f = ExportCuts(GetParam(), true);
  EXPECT_GT(f.points, 0);
  Report("kept export", GetParam(), f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PowerCut, ::testing::Values("drop", "torn"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rovane::test
