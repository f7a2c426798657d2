// A power cut at every file-system operation of an import and of an
// export, in the platform's model of what a disk keeps when it keeps no
// more than POSIX promises (platform/power_cut.h): what was not synced is
// dropped, or torn at a sector boundary; names not synced in their
// directory vanish or come back. The pass then runs again to its end.
// Every message must arrive at least once and at most twice, no more
// than one batch of them twice; no stored message or record may be
// damaged; every packet must read whole; nothing may be left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "formats/fido_msg_header.h"
#include "formats/net_header.h"
#include "support/node_list.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"
#include "support/tree.h"

namespace rovane::test {
namespace {

namespace fs = std::filesystem;

constexpr int kBatch = 2;  // messages synced and marked together
const std::string kBatchEnv = "ROVANE_SYNC_BATCH=" + std::to_string(kBatch);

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

long PointsOf(const RunResult& r) {
  std::smatch m;
  if (!std::regex_search(r.errors, m, std::regex("crash points: ([0-9]+)"))) {
    ADD_FAILURE() << "no count of crash points: " << r.errors;
    return 0;
  }
  return std::stol(m[1].str());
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

constexpr unsigned long kImportNow = 946684800;
const std::string kMark = "\x01" "DUZODUZE: 1\r\n";

std::string LargeText() {
  std::string t;
  for (int i = 0; t.size() < 20000; ++i) t += "Line " + std::to_string(i) + " of a large message\r";
  return t + '\0';
}

std::map<std::string, StoredMessage> ImportMessages() {
  std::map<std::string, StoredMessage> m;
  for (int n = 2; n <= 4; ++n) {
    const std::string num = std::to_string(n);
    StoredMessage net{MakeFidoHeader("Joe", "Sysop", "Mail " + num),
                      n == 3 ? LargeText() : "Netmail " + num + "\r" + std::string(1, '\0')};
    net.header.origNet = 234;
    net.header.origNode = 5;
    net.header.destNet = 100;
    net.header.destNode = 1;
    m["fido/netmail/" + num + ".msg"] = net;
    m["fido/echo/" + num + ".msg"] = StoredMessage{MakeFidoHeader("Ann", "All", "Echo " + num),
                                                   "Echo text " + num + "\r" + std::string(1, '\0')};
  }
  return m;
}

void LayImport(const TempDir& dir) {
  WriteFile(dir / "data/FIDO.NET",
            "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
            "MAIL: fido/netmail\nSUB: 3 5 fido/echo ECHO_ONE Y\n");
  for (const auto& [rel, msg] : ImportMessages()) WriteStoredMessage(dir / rel, msg);
}

const std::vector<std::string> kImportArgs = {"data", "/W"};

std::map<std::string, std::string> RecordsBySubject(const std::string& datadir) {
  std::map<std::string, std::string> out;
  for (const NetRecord& rec : PublishedRecords(datadir)) {
    out[SubjectOf(rec)] = BuildNetMessage(rec.header, rec.body);
  }
  return out;
}

// True when the check passed; the messages that arrived twice in `twice`.
void CheckImport(const TempDir& dir, const std::map<std::string, std::string>& want, int& twice) {
  std::map<std::string, int> seen;
  for (const NetRecord& rec : PublishedRecords(dir / "data")) {  // each packet read whole
    const std::string subject = SubjectOf(rec);
    ++seen[subject];
    const auto ref = want.find(subject);
    if (ref == want.end()) {
      ADD_FAILURE() << "a record no message stands for: " << subject;
      continue;
    }
    EXPECT_EQ(BuildNetMessage(rec.header, rec.body), ref->second) << subject << " damaged";
  }
  twice = 0;
  for (const auto& [subject, record] : want) {
    EXPECT_GE(seen[subject], 1) << subject << " lost";
    EXPECT_LE(seen[subject], 2) << subject;
    if (seen[subject] == 2) ++twice;
  }
  EXPECT_LE(twice, kBatch + 1) << "more than the batch in work arrived twice";
  static const std::regex allowed(
      "data/(FIDO\\.NET|ROVANE\\.DAT|P([1-9]|10)\\.NET)|fido/(netmail|echo)/[2-4]\\.msg");
  const auto files = Snapshot(dir.path());
  for (const auto& [rel, msg] : ImportMessages()) {
    const std::string original = BuildStoredMessage(msg);
    const auto it = files.find(rel);
    ASSERT_NE(it, files.end()) << rel << " is gone";
    EXPECT_EQ(it->second, original.substr(0, kFidoHeaderSize) + kMark + original.substr(kFidoHeaderSize))
        << rel << " is not its original with one gate mark";
  }
  for (const auto& [rel, bytes] : files) EXPECT_TRUE(std::regex_match(rel, allowed)) << rel << " is left";
}

Figures ImportCuts(const std::string& cut) {
  Figures f;
  TempDir reference;
  LayImport(reference);
  const RunResult whole = RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_POWER_CUT=" + cut},
                                     kImportArgs, reference.path(), kImportNow);
  EXPECT_EQ(whole.status, 0) << whole.output;
  const std::map<std::string, std::string> want = RecordsBySubject(reference / "data");
  EXPECT_EQ(want.size(), ImportMessages().size());
  f.points = PointsOf(whole);
  for (long k = 1; k <= f.points; ++k) {
    SCOPED_TRACE(cut + " cut at point " + std::to_string(k));
    TempDir dir;
    LayImport(dir);
    CutAt(cut, k, kImportArgs, dir.path(), kImportNow);
    const RunResult again = RunProgram(ROVANE_BINARY, {}, kImportArgs, dir.path(), kImportNow);
    EXPECT_EQ(again.status, 0) << again.output;
    int twice = 0;
    CheckImport(dir, want, twice);
    Count(f, twice);
    if (::testing::Test::HasFailure()) break;
  }
  return f;
}

// ---- export: netmail and echomail, one post of about 200 KB, an email
// without a FidoNet address (it goes back to its sender).

constexpr unsigned long kExportNow = 1705320000;

std::string Marker(int k) { return "<<" + std::to_string(k) + ">>"; }

std::string Queued(int k, std::uint16_t type, std::uint16_t sub, const std::string& to,
                   const std::string& text) {
  NetHeader h;
  h.to_system = 7;
  h.from_system = 1;
  h.from_user = static_cast<std::uint16_t>(k);
  h.msg_type = type;
  h.msg_subtype = sub;
  h.date = static_cast<std::uint32_t>(kExportNow);
  const std::string body = JoinBody(type, {to, "Subject " + std::to_string(k), "SYSOP #1", "Mon", ""});
  return BuildNetMessageWithLength(h, body + Marker(k) + "\r\n" + text);
}

constexpr int kQueued = 5;

void LayExport(const TempDir& dir) {
  std::string large;
  for (int i = 0; large.size() < 200000; ++i) large += "A line of the large post, number " + std::to_string(i) + "\r\n";
  WriteFile(dir / "data/FIDO.NET",
            "NODE: 7\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\nNETWORK: TestNet\nFTS: Y\n"
            "MAIL: fido/netmail\nSUB: 12 3 fido/echo FIDO.CHAT Y\n");
  WriteFile(dir / "data/BBSDATA.NET", BuildNodeList({{1, "555-0100", "Test BBS"}}));
  WriteFile(dir / "data/s7.NET", Queued(1, kMsgEmailByName, 0, "ANN OF 1:100/1", "Hello Ann\r\n") +
                                     Queued(2, kMsgPost, 12, "", "First post\r\n") +
                                     Queued(kQueued + 1, kMsgEmailByName, 0, "CARL FIDO", "No address\r\n") +
                                     Queued(3, kMsgPost, 12, "", large) +
                                     Queued(4, kMsgPost, 12, "", "Third post\r\n") +
                                     Queued(5, kMsgEmailByName, 0, "BOB OF 2:200/3", "Hello Bob\r\n"));
  MakeDirs(dir / "fido/netmail");
  MakeDirs(dir / "fido/echo");
}

const std::vector<std::string> kExportArgs = {"data", "/F"};

// The serial of a MSGID line is collected, not compared.
std::string WithoutSerial(std::string bytes, std::string& serial) {
  const std::string kludge = "\x01MSGID: 1:100/5 ";
  const std::size_t at = bytes.find(kludge);
  if (at == std::string::npos || at + kludge.size() + 8 > bytes.size()) return bytes;
  serial = bytes.substr(at + kludge.size(), 8);
  bytes.replace(at + kludge.size(), 8, "xxxxxxxx");
  return bytes;
}

// The stored messages by the marker of their queued message.
std::map<int, std::vector<std::string>> StoredByMarker(const TempDir& dir) {
  std::map<int, std::vector<std::string>> out;
  for (const char* area : {"fido/netmail", "fido/echo"}) {
    for (const auto& e : fs::directory_iterator(dir / area)) {
      const std::string bytes = ReadFile(e.path().string());
      int found = 0;
      for (int k = 1; k <= kQueued; ++k) {
        if (bytes.find(Marker(k)) != std::string::npos) found = k;
      }
      out[found].push_back(bytes);
    }
  }
  return out;
}

void CheckExport(const TempDir& dir, const std::map<int, std::string>& want, int& twice) {
  const std::map<int, std::vector<std::string>> stored = StoredByMarker(dir);
  std::set<std::string> serials;
  twice = 0;
  for (const auto& [k, files] : stored) {
    EXPECT_TRUE(want.count(k)) << "a stored message of no queued message (or damaged): " << k;
    EXPECT_LE(files.size(), 2u) << k;
    if (files.size() == 2) ++twice;
    std::string first_serial;
    for (std::size_t c = 0; c < files.size(); ++c) {
      std::string serial;
      EXPECT_EQ(WithoutSerial(files[c], serial), want.at(k)) << "message " << k << " damaged";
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
  EXPECT_EQ(stored.size(), want.size()) << "a message lost";
  EXPECT_LE(twice, kBatch + 1) << "more than the batch in work arrived twice";
  EXPECT_FALSE(fs::exists(dir / "data/s7.NET"));
  const std::set<std::string> data = {"FIDO.NET", "BBSDATA.NET", "ROVANE.DAT", "ROVANE.MID"};
  int returned = 0;  // the addressless email's, whole, in the packets
  for (const auto& e : fs::directory_iterator(dir / "data")) {
    const std::string name = e.path().filename().string();
    if (name.size() >= 5 && name[0] == 'P' && name.substr(name.size() - 4) == ".NET") {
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
  LayExport(reference);
  const RunResult whole = RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_POWER_CUT=" + cut},
                                     kExportArgs, reference.path(), kExportNow);
  EXPECT_EQ(whole.status, 0) << whole.output;
  std::map<int, std::string> want;
  for (const auto& [k, files] : StoredByMarker(reference)) {
    EXPECT_EQ(files.size(), 1u) << k;
    std::string serial;
    want[k] = WithoutSerial(files[0], serial);
  }
  EXPECT_EQ(want.size(), static_cast<std::size_t>(kQueued));
  f.points = PointsOf(whole);
  const std::string config = ReadFile(reference / "data/FIDO.NET");
  if (kept) {
    TempDir stops;
    LayExport(stops);
    WriteFile(stops / "data/FIDO.NET", config + kStops);
    const RunResult r = RunProgram(ROVANE_CRASH_BINARY, {kBatchEnv, "ROVANE_POWER_CUT=" + cut},
                                   kExportArgs, stops.path(), kExportNow);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(fs::exists(stops / "data/s7.NET"));
    f.points = PointsOf(r);
  }
  for (long k = 1; k <= f.points; ++k) {
    SCOPED_TRACE(cut + (kept ? " cut of a run that keeps the queue" : " cut") + " at point " +
                 std::to_string(k));
    TempDir dir;
    LayExport(dir);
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

TEST_P(PowerCut, AnImportLosesAndDamagesNothing) {
  const Figures f = ImportCuts(GetParam());
  EXPECT_GT(f.points, 0);
  Report("import", GetParam(), f);
}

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
