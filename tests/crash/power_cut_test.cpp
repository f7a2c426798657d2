// A power cut at every file-system operation of an import and of an
// export, in the platform's model of what a disk keeps when it keeps no
// more than POSIX promises (platform/power_cut.h): what was not synced is
// dropped, or torn at a sector boundary; names not synced in their
// directory vanish or come back. The pass then runs again to its end.
// Every message must arrive exactly once, imported or exported; no stored
// message or record may be damaged; every packet must read whole; nothing
// may be left behind.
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
#include "formats/bytes.h"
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

// Cut at point `k` ("end": once the run is over): the crash binary makes
// the disk what the model keeps, then kills itself. `env` adds to it.
void CutAt(const std::string& cut, const std::string& k, const std::vector<std::string>& args,
           const std::string& cwd, unsigned long now, std::vector<std::string> env = {kBatchEnv}) {
  env.push_back("ROVANE_POWER_CUT=" + cut);
  env.push_back("ROVANE_CRASH_AT=" + k);
  const RunResult r = RunProgram(ROVANE_CRASH_BINARY, env, args, cwd, now);
  // What it said on standard error tells why (a sanitizer's report too).
  ASSERT_EQ(r.signal, SIGKILL) << "point " << k << " was not reached (status " << r.status
                               << ", signal " << r.signal << "):\n"
                               << r.output << r.errors;
}

void CutAt(const std::string& cut, long k, const std::vector<std::string>& args,
           const std::string& cwd, unsigned long now) {
  CutAt(cut, std::to_string(k), args, cwd, now);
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
constexpr int kSecondLast = 13;  // the markers of the second queue: 11 to 13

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

// What the board queues after a run: other messages, the first record a
// sender of its own.
std::string SecondQueue() {
  return Queued(11, kMsgPost, 12, "", "Later post\r\n") +
         Queued(12, kMsgEmailByName, 0, "ANN OF 1:100/1", "Again, Ann\r\n") +
         Queued(13, kMsgPost, 12, "", "Another later post\r\n");
}

// The offsets of the queue's records.
std::vector<std::uint32_t> Offsets(const std::string& queue) {
  std::vector<std::uint32_t> out;
  for (std::size_t at = 0; at + kNetHeaderSize <= queue.size();) {
    out.push_back(static_cast<std::uint32_t>(at));
    const auto* raw = reinterpret_cast<const std::uint8_t*>(queue.data() + at);
    at += kNetHeaderSize + Get16(raw + 12) * 2 + Get32(raw + 18);
  }
  return out;
}

// A record of the marks log: a mark (`tag` 0) or a staged record.
std::string LogRecordOf(std::uint32_t value, std::uint32_t tag = 0) {
  std::string r(8, '\0');
  Put32(reinterpret_cast<std::uint8_t*>(r.data()), value);
  Put32(reinterpret_cast<std::uint8_t*>(r.data()) + 4, ~value ^ tag);
  return r;
}

// A reading of FIDO.NET that stops after every entry: the queue, all of it
// exported, is kept for the next run under its own name.
const std::string kStops = "what is this\n";

// How the export's site is laid, and how the run cut goes.
struct ExportCase {
  const char* what;
  bool kept = false;  // its reading of FIDO.NET stops: the queue is kept
  std::string batch = kBatchEnv;
  std::string fail = {};        // an operation of the cut run that fails (ROVANE_FAIL)
  std::string fail_names = {};  // the file its reason names
  // Beside a fresh queue, the log of an earlier work file, naming its records.
  bool stale_log = false;
  // A work file left, its log with a mark (message 1) and a torn record.
  bool torn_log = false;
  // Cut once the run is over; then the board queues more, run to the end.
  bool at_end = false;
};

void LayExportCase(const TempDir& dir, const ExportCase& c) {
  LayExport(dir, ExportQueue());
  const std::vector<std::uint32_t> offsets = Offsets(ExportQueue());
  if (c.stale_log) {
    std::string log;
    for (int round = 0; round < 4; ++round) {
      for (std::uint32_t i = 0; i < offsets.size(); ++i) {
        log += LogRecordOf(i, 0x53000000) + LogRecordOf(offsets[i]);
      }
    }
    WriteFile(dir / "data/.rovane-s7.NET.marks", log);
  }
  if (c.torn_log) {
    fs::rename(dir / "data/s7.NET", dir / "data/.rovane-s7.NET");
    WriteFile(dir / "data/.rovane-s7.NET.marks",
              LogRecordOf(offsets[0]) + LogRecordOf(offsets[1]).substr(0, 5));
  }
  if (c.kept) WriteFile(dir / "data/FIDO.NET", ReadFile(dir / "data/FIDO.NET") + kStops);
}

// The runs after the cut, to the end: the configuration mended, and the
// board's second queue where the case has one.
void FinishExport(const TempDir& dir, const ExportCase& c, const std::string& config) {
  if (c.kept) WriteFile(dir / "data/FIDO.NET", config);
  const RunResult again = RunProgram(ROVANE_BINARY, {}, kExportArgs, dir.path(), kExportNow);
  EXPECT_EQ(again.status, 0) << again.output;
  if (!c.at_end) return;
  WriteFile(dir / "data/s7.NET", SecondQueue());
  const RunResult second = RunProgram(ROVANE_BINARY, {}, kExportArgs, dir.path(), kExportNow);
  EXPECT_EQ(second.status, 0) << second.output;
}

// Every message exactly once, no two with one MSGID, the returned email's
// answer once, in a whole packet, and nothing else left. How many twice.
int CheckExport(const TempDir& dir, const std::map<int, std::string>& want, int last) {
  const int twice = CheckStored(dir, want, last);
  EXPECT_EQ(twice, 0) << "a message arrived twice";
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
  EXPECT_EQ(returned, 1) << "the returned email lost or doubled";
  for (const char* area : {"fido/netmail", "fido/echo"}) {
    for (const auto& e : fs::directory_iterator(dir / area)) {
      EXPECT_EQ(e.path().extension(), ".msg") << e.path() << " is left";
    }
  }
  return twice;
}

Figures ExportCuts(const std::string& cut, const ExportCase& c) {
  Figures f;
  const int last = c.at_end ? kSecondLast : kQueued;
  TempDir reference;
  LayExportCase(
      reference,
      ExportCase{
          .what = c.what, .batch = c.batch, .stale_log = c.stale_log, .torn_log = c.torn_log});
  const std::string config = ReadFile(reference / "data/FIDO.NET");
  const RunResult whole = RunProgram(ROVANE_CRASH_BINARY, {c.batch, "ROVANE_POWER_CUT=" + cut},
                                     kExportArgs, reference.path(), kExportNow);
  EXPECT_EQ(whole.status, 0) << whole.output;
  f.points = CrashPointsOf(whole);
  if (c.at_end)
    FinishExport(reference, ExportCase{.what = c.what, .batch = c.batch, .at_end = true}, config);
  const std::map<int, std::string> want = StoredOnce(reference, last);
  EXPECT_EQ(want.size(),
            static_cast<std::size_t>(c.at_end ? kQueued + 3 : kQueued) - (c.torn_log ? 1 : 0));
  if (c.kept || !c.fail.empty()) {
    // The points of the run that is cut: one that stops, or that fails.
    TempDir first;
    LayExportCase(first, c);
    std::vector<std::string> env = {c.batch, "ROVANE_POWER_CUT=" + cut};
    if (!c.fail.empty()) env.push_back("ROVANE_FAIL=" + c.fail);
    const RunResult r = RunProgram(ROVANE_CRASH_BINARY, env, kExportArgs, first.path(), kExportNow);
    EXPECT_EQ(r.status, c.kept ? 1 : 255) << r.output;
    if (!c.fail.empty()) {
      EXPECT_NE(r.errors.find(c.fail_names), std::string::npos) << r.errors;
    }
    if (c.kept) {
      EXPECT_TRUE(fs::exists(first / "data/s7.NET"));
    }
    f.points = CrashPointsOf(r);
  }
  if (c.at_end) f.points = 1;
  for (long k = 1; k <= f.points; ++k) {
    SCOPED_TRACE(cut + " cut of the export " + c.what + " at point " +
                 (c.at_end ? "end" : std::to_string(k)));
    TempDir dir;
    LayExportCase(dir, c);
    std::vector<std::string> env = {c.batch};
    if (!c.fail.empty()) env.push_back("ROVANE_FAIL=" + c.fail);
    CutAt(cut, c.at_end ? std::string("end") : std::to_string(k), kExportArgs, dir.path(),
          kExportNow, env);
    FinishExport(dir, c, config);
    Count(f, CheckExport(dir, want, last));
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

// Each export case, cut at every point (and the end) in both variants.
const ExportCase kExportCases[] = {
    {.what = "to its end"},
    // The marks of a kept queue are durable before it goes back under its
    // own name, where the next run takes it afresh with new MSGID serials.
    {.what = "that keeps the queue", .kept = true},
    // The last batch full: the queue ends on the batch's bound.
    {.what = "whose queue ends on a batch bound",
     .batch = "ROVANE_SYNC_BATCH=" + std::to_string(kQueued)},
    // A number, then a mark, fails mid-batch, and the cut follows.
    {.what = "whose number fails", .fail = "rename:4", .fail_names = "fido/netmail:"},
    {.what = "whose mark fails", .fail = "write:6", .fail_names = ".rovane-s7.NET.marks:"},
    {.what = "beside a stale marks log", .stale_log = true},
    {.what = "that finishes a work file whose log ends torn", .torn_log = true},
    // ROVANE.MID and the queue's end are durable when the run is over.
    {.what = "cut once over", .at_end = true},
};

TEST_P(PowerCut, AnExportStoresEachMessageOnce) {
  for (const ExportCase& c : kExportCases) {
    const Figures f = ExportCuts(GetParam(), c);
    EXPECT_GT(f.points, 0) << c.what;
    Report((std::string("export ") + c.what).c_str(), GetParam(), f);
    if (::testing::Test::HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PowerCut, ::testing::Values("drop", "torn"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rovane::test
