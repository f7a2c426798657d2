// An import killed at every file-system operation in turn, then run again
// to its end: every message reaches the board once (those of the batch in
// work at the kill, two messages here, at most twice), no packet or stored
// message is damaged, and nothing is left behind.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "crash/crash_site.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {
namespace {

constexpr std::size_t kLongText = 10000;  // netmail 3, well over one 4 KiB write

RunResult Import(const std::string& binary, const std::string& cwd, long crash_at = 0) {
  std::vector<std::string> env = {kBatchEnv};
  if (crash_at > 0) env.push_back("ROVANE_CRASH_AT=" + std::to_string(crash_at));
  return RunProgram(binary, env, kImportArgs, cwd, kImportNow);
}

// Each published record by its subject, from a run that was never stopped.
std::map<std::string, std::string> ReferenceRecords() {
  TempDir dir;
  LayImport(dir, kLongText);
  const RunResult r = Import(ROVANE_BINARY, dir.path());
  EXPECT_EQ(r.status, 0) << r.output;
  return RecordsBySubject(dir / "data");
}

long CrashPoints() {
  TempDir dir;
  LayImport(dir, kLongText);
  const RunResult r = Import(ROVANE_CRASH_BINARY, dir.path());
  EXPECT_EQ(r.status, 0) << r.output;
  return CrashPointsOf(r);
}

// Checks one directory after the kill and the run to the end; true when a
// message reached the board twice.
bool CheckAfterKill(const TempDir& dir, const std::map<std::string, std::string>& reference,
                    long k) {
  SCOPED_TRACE("killed at crash point " + std::to_string(k));
  const int twice = CheckImport(dir, reference, kLongText);
  EXPECT_LE(twice, kBatch) << "more than the batch in work arrived twice";
  return twice > 0;
}

TEST(ImportCrash, EveryKillPointLosesNothingAndDoublesAtMostTheBatchInWork) {
  const std::map<std::string, std::string> reference = ReferenceRecords();
  ASSERT_EQ(reference.size(), ImportMessages(kLongText).size());
  const long points = CrashPoints();
  ASSERT_GT(points, 0);
  long doubled = 0;
  for (long k = 1; k <= points; ++k) {
    TempDir dir;
    LayImport(dir, kLongText);
    const RunResult killed = Import(ROVANE_CRASH_BINARY, dir.path(), k);
    ASSERT_EQ(killed.signal, 9) << "crash point " << k << " was not reached:\n" << killed.output;
    const RunResult again = Import(ROVANE_BINARY, dir.path());
    ASSERT_EQ(again.status, 0) << "after crash point " << k << ":\n" << again.output;
    if (CheckAfterKill(dir, reference, k)) ++doubled;
    if (HasFatalFailure() || HasFailure()) break;
  }
  ::testing::Test::RecordProperty("crash_points", static_cast<int>(points));
  ::testing::Test::RecordProperty("runs_with_a_message_twice", static_cast<int>(doubled));
  std::cout << "crash points: " << points << ", kills after which a message arrived twice: "
            << doubled << "\n";
}

}  // namespace
}  // namespace rovane::test
