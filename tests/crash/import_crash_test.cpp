// An import killed at every file-system operation in turn, then run again
// to its end: every message reaches the board once (those of the batch in
// work at the kill, two messages here, at most twice), no packet or stored
// message is damaged, and nothing is left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <regex>
#include <string>

#include "formats/fido_msg_header.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"
#include "support/tree.h"

namespace rovane::test {
namespace {

constexpr unsigned long kNow = 946684800;  // Sat Jan 01 00:00:00 2000 UTC
constexpr int kBatch = 2;  // messages marked together
const std::string kMark = "\x01" "DUZODUZE: 1\r\n";

// A text of many lines, well over one 4 KiB write.
std::string LongText() {
  std::string t;
  for (int i = 0; t.size() < 10000; ++i) t += "Line " + std::to_string(i) + " of a long message\r";
  return t + '\0';
}

// Netmail and one echomail area, three messages each; netmail 3 is long.
std::map<std::string, StoredMessage> Messages() {
  std::map<std::string, StoredMessage> m;
  for (int n = 2; n <= 4; ++n) {
    const std::string num = std::to_string(n);
    StoredMessage net{MakeFidoHeader("Joe", "Sysop", "Mail " + num),
                      n == 3 ? LongText() : "Netmail " + num + "\r" + std::string(1, '\0')};
    net.header.origNet = 234;
    net.header.origNode = 5;
    net.header.destNet = 100;
    net.header.destNode = 1;
    m["fido/netmail/" + num + ".msg"] = net;
    StoredMessage echo{MakeFidoHeader("Ann", "All", "Echo " + num),
                       "Echo text " + num + "\r" + std::string(1, '\0')};
    m["fido/echo/" + num + ".msg"] = echo;
  }
  return m;
}

void WriteSetup(const TempDir& dir) {
  WriteFile(dir / "data/FIDO.NET",
            "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
            "MAIL: fido/netmail\nSUB: 3 5 fido/echo ECHO_ONE Y\n");
  for (const auto& [rel, msg] : Messages()) WriteStoredMessage(dir / rel, msg);
}

RunResult Import(const std::string& binary, const std::string& cwd, long crash_at = 0) {
  std::vector<std::string> env = {"ROVANE_SYNC_BATCH=" + std::to_string(kBatch)};
  if (crash_at > 0) env.push_back("ROVANE_CRASH_AT=" + std::to_string(crash_at));
  return RunProgram(binary, env, {"data", "/W"}, cwd, kNow);
}

// Each published record by its subject, from a run that was never stopped.
std::map<std::string, std::string> ReferenceRecords() {
  TempDir dir;
  WriteSetup(dir);
  const RunResult r = Import(ROVANE_BINARY, dir.path());
  EXPECT_EQ(r.status, 0) << r.output;
  std::map<std::string, std::string> by_subject;
  for (const NetRecord& rec : PublishedRecords(dir / "data")) {
    by_subject[SubjectOf(rec)] = BuildNetMessage(rec.header, rec.body);
  }
  return by_subject;
}

long CrashPoints() {
  TempDir dir;
  WriteSetup(dir);
  const RunResult r = Import(ROVANE_CRASH_BINARY, dir.path());
  EXPECT_EQ(r.status, 0) << r.output;
  std::smatch m;
  if (!std::regex_search(r.errors, m, std::regex("crash points: ([0-9]+)"))) {
    ADD_FAILURE() << "no count of crash points: " << r.errors;
    return 0;
  }
  return std::atol(m[1].str().c_str());
}

// The files a finished run may leave: the setup's own and the packets.
bool Expected(const std::string& rel) {
  static const std::regex allowed(
      "data/(FIDO\\.NET|ROVANE\\.DAT|P([1-9]|10)\\.NET)|fido/(netmail|echo)/[2-4]\\.msg");
  return std::regex_match(rel, allowed);
}

// Checks one directory after the kill and the run to the end; true when a
// message reached the board twice.
bool CheckAfterKill(const TempDir& dir, const std::map<std::string, std::string>& reference,
                    long k) {
  SCOPED_TRACE("killed at crash point " + std::to_string(k));
  std::map<std::string, int> seen;
  for (const NetRecord& rec : PublishedRecords(dir / "data")) {
    const std::string subject = SubjectOf(rec);
    ++seen[subject];
    const auto ref = reference.find(subject);
    if (ref == reference.end()) {
      ADD_FAILURE() << "a record no message stands for: " << subject;
    } else {
      EXPECT_EQ(BuildNetMessage(rec.header, rec.body), ref->second) << subject;
    }
  }
  int twice = 0;
  for (const auto& [subject, record] : reference) {
    EXPECT_GE(seen[subject], 1) << subject << " never arrived";
    EXPECT_LE(seen[subject], 2) << subject;
    if (seen[subject] == 2) ++twice;
  }
  EXPECT_LE(twice, kBatch) << "more than the batch in work arrived twice";

  const auto files = Snapshot(dir.path());
  for (const auto& [rel, msg] : Messages()) {
    const std::string original = BuildStoredMessage(msg);
    const std::string marked =
        original.substr(0, kFidoHeaderSize) + kMark + original.substr(kFidoHeaderSize);
    const auto it = files.find(rel);
    if (it == files.end()) {
      ADD_FAILURE() << rel << " is gone";
      continue;
    }
    EXPECT_EQ(it->second, marked) << rel << " is not its original with one gate mark";
  }
  for (const auto& [rel, bytes] : files) EXPECT_TRUE(Expected(rel)) << rel << " is left";
  return twice > 0;
}

TEST(ImportCrash, EveryKillPointLosesNothingAndDoublesAtMostTheBatchInWork) {
  const std::map<std::string, std::string> reference = ReferenceRecords();
  ASSERT_EQ(reference.size(), Messages().size());
  const long points = CrashPoints();
  ASSERT_GT(points, 0);
  long doubled = 0;
  for (long k = 1; k <= points; ++k) {
    TempDir dir;
    WriteSetup(dir);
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
