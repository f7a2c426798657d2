// An import killed at every file-system operation in turn, then run again
// to its end: every message reaches the board exactly once, no packet or
// stored message is damaged, and nothing is left behind. On WWIV 5 a post
// whose record the next run keeps has its key in ROVANE.KEY with what the
// post is, so a later copy of it gets the same key (the board drops it).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "crash/crash_site.h"
#include "formats/import_journal.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/tree.h"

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

long CrashPoints(bool wwiv5 = false) {
  TempDir dir;
  LayImport(dir, kLongText);
  if (wwiv5) WriteFile(dir / "data/FIDO.NET", "WWIV: 5\n" + ReadFile(dir / "data/FIDO.NET"));
  const RunResult r = Import(ROVANE_CRASH_BINARY, dir.path());
  EXPECT_EQ(r.status, 0) << r.output;
  return CrashPointsOf(r);
}

TEST(ImportCrash, EveryKillPointImportsEachMessageExactlyOnce) {
  const std::map<std::string, std::string> reference = ReferenceRecords();
  ASSERT_EQ(reference.size(), ImportMessages(kLongText).size());
  const long points = CrashPoints();
  ASSERT_GT(points, 0);
  int doubled = 0;
  for (long k = 1; k <= points; ++k) {
    TempDir dir;
    LayImport(dir, kLongText);
    const RunResult killed = Import(ROVANE_CRASH_BINARY, dir.path(), k);
    ASSERT_EQ(killed.signal, 9) << "crash point " << k << " was not reached:\n"
                                << killed.output << killed.errors;
    const RunResult again = Import(ROVANE_BINARY, dir.path());
    ASSERT_EQ(again.status, 0) << "after crash point " << k << ":\n" << again.output;
    SCOPED_TRACE("killed at crash point " + std::to_string(k));
    doubled += CheckImport(dir, reference, kLongText);
    if (HasFatalFailure() || HasFailure()) break;
  }
  EXPECT_EQ(doubled, 0);
  ::testing::Test::RecordProperty("crash_points", static_cast<int>(points));
  ::testing::Test::RecordProperty("messages_twice", doubled);
  std::cout << "crash points: " << points << ", messages that arrived twice: " << doubled << "\n";
}

// Whether a killed run left a journal entry whose message is not marked:
// the next run has a record to keep and its message to mark.
bool LeftWorkToTakeUp(const TempDir& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir / "data")) {
    if (e.path().filename().string().rfind(".rovane-journal-", 0) != 0) continue;
    Journal j;
    if (!DecodeJournal(ReadFile(e.path().string()), j)) continue;
    for (const JournalEntry& entry : j.entries) {
      if (ReadFile(dir / (entry.dir + "/" + entry.name)).find("DUZODUZE") == std::string::npos) {
        return true;
      }
    }
  }
  return false;
}

// The run after a kill is killed too, at every point of its own in turn:
// what it takes up of the stopped run (keeping its records, marking their
// messages) holds up as well as a first run does.
TEST(ImportCrash, ARunThatTakesUpAKilledRunIsKilledAtEveryPointToo) {
  namespace fs = std::filesystem;
  const std::map<std::string, std::string> reference = ReferenceRecords();
  const long points = CrashPoints();
  long second_points = 0;
  for (long k = 1; k <= points; ++k) {
    TempDir first;
    LayImport(first, kLongText);
    ASSERT_EQ(Import(ROVANE_CRASH_BINARY, first.path(), k).signal, 9);
    if (!LeftWorkToTakeUp(first)) continue;
    TempDir counted;
    fs::copy(first.path(), counted.path(), fs::copy_options::recursive);
    const RunResult whole = Import(ROVANE_CRASH_BINARY, counted.path());
    ASSERT_EQ(whole.status, 0) << whole.output;
    const long n = CrashPointsOf(whole);
    second_points += n;
    for (long j = 1; j <= n; ++j) {
      SCOPED_TRACE("killed at " + std::to_string(k) + ", then at " + std::to_string(j));
      TempDir dir;
      fs::copy(first.path(), dir.path(), fs::copy_options::recursive);
      const RunResult killed = Import(ROVANE_CRASH_BINARY, dir.path(), j);
      ASSERT_EQ(killed.signal, 9) << "crash point " << j << " of " << n << " was not reached:\n"
                                  << killed.output << killed.errors;
      const RunResult again = Import(ROVANE_BINARY, dir.path());
      ASSERT_EQ(again.status, 0) << again.output;
      EXPECT_EQ(CheckImport(dir, reference, kLongText), 0);
      if (HasFailure()) return;
    }
  }
  std::cout << "second runs killed: " << second_points << " points\n";
}

// After the kill and the run to the end, the echo posts are tossed again
// as exact copies under new numbers: every record of a post, the copy's
// too, carries one header date (its key).
TEST(ImportCrash, AWwiv5PostKeepsItsKeyAfterEveryKillPoint) {
  const long points = CrashPoints(true);
  ASSERT_GT(points, 0);
  for (long k = 1; k <= points; ++k) {
    SCOPED_TRACE("killed at crash point " + std::to_string(k));
    TempDir dir;
    LayImport(dir, kLongText);
    WriteFile(dir / "data/FIDO.NET", "WWIV: 5\n" + ReadFile(dir / "data/FIDO.NET"));
    const RunResult killed = Import(ROVANE_CRASH_BINARY, dir.path(), k);
    ASSERT_EQ(killed.signal, 9) << killed.output;
    const RunResult again = Import(ROVANE_BINARY, dir.path());
    ASSERT_EQ(again.status, 0) << again.output;
    for (const auto& [rel, msg] : ImportMessages(kLongText)) {
      if (rel.rfind("fido/echo/", 0) != 0) continue;
      const int n = rel[10] - '0';
      WriteStoredMessage(dir / ("fido/echo/" + std::to_string(n + 3) + ".msg"), msg);
    }
    const RunResult copies = Import(ROVANE_BINARY, dir.path());
    ASSERT_EQ(copies.status, 0) << copies.output;
    std::map<std::string, std::vector<std::uint32_t>> dates;
    for (const NetRecord& rec : PublishedRecords(dir / "data")) {
      dates[SubjectOf(rec)].push_back(rec.header.date);
    }
    for (const auto& [subject, seen] : dates) {
      if (subject.rfind("Echo", 0) != 0) continue;
      ASSERT_EQ(seen.size(), 2u) << subject << ": the post and its copy";
      EXPECT_EQ(seen[0], seen[1]) << subject << ": the copy got another key";
    }
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace rovane::test
