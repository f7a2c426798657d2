// One run per data directory: a second run waits for the first, or, when
// the wait runs out, ends with status 3 having touched nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "formats/fido_msg_header.h"
#include "support/node_list.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"
#include "support/tree.h"

namespace rovane::test {
namespace {

constexpr unsigned long kNow = 946684800;  // Sat Jan 01 00:00:00 2000 UTC
constexpr int kEach = 40;                  // messages per area and direction

// Holds the lock on a directory the way a run does, until destroyed.
class HeldLock {
 public:
  explicit HeldLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << dir;
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << dir;
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::string Queued(std::uint16_t type, std::uint16_t sub, const std::string& to,
                   const std::string& subject) {
  NetHeader h;
  h.to_system = 2;
  h.from_system = 5;
  h.from_user = 1;
  h.msg_type = type;
  h.msg_subtype = sub;
  h.date = kNow;
  return BuildNetMessageWithLength(h, JoinBody(type, {to, subject, "JOE #5", "Mon", "Text\r\n"}));
}

// Gateway node 2, board 1, FidoNet 1:100/1; netmail and sub 12 both ways,
// kEach stored messages in each area and kEach queued messages for each.
class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "data/FIDO.NET",
              "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\nNETWORK: Net\n"
              "MAIL: fido/netmail\nSUB: 12 5 fido/echo ECHO_ONE Y\n");
    WriteFile(dir_ / "data/BBSDATA.NET", BuildNodeList({{5, "555-1234", "The Board"}}));
    std::string queue;
    for (int i = 0; i < kEach; ++i) {
      const std::string n = std::to_string(i);
      StoredMessage m{MakeFidoHeader("Joe", "Sysop", "In mail " + n), std::string("Hi\r\0", 4)};
      m.header.destNet = 100;
      m.header.destNode = 1;
      WriteStoredMessage(dir_ / ("fido/netmail/" + std::to_string(i + 2) + ".msg"), m);
      m.header.subject = "In echo " + n;
      WriteStoredMessage(dir_ / ("fido/echo/" + std::to_string(i + 2) + ".msg"), m);
      queue += Queued(kMsgPost, 12, "", "Out echo " + n);
      queue += Queued(kMsgEmailByName, 0, "BOB OF 100/7", "Out mail " + n);
    }
    WriteFile(dir_ / "data/s2.NET", queue);
  }

  RunResult Run(const std::string& wait) {
    return RunProgram(ROVANE_BINARY, {"ROVANE_LOCK_WAIT=" + wait}, {"data", "/WF"}, dir_.path(),
                      kNow);
  }

  // How often each subject was written: into the packets (import) and
  // into new stored messages (export, which carry the export gate mark).
  std::map<std::string, int> Written() {
    std::map<std::string, int> seen;
    for (const NetRecord& r : PublishedRecords(dir_ / "data")) ++seen[SubjectOf(r)];
    for (const auto& [path, bytes] : Snapshot(dir_ / "fido")) {
      const StoredMessage m = ParseStoredMessage(bytes);
      if (m.text.starts_with("\x01" "DUZODUZE: 1 Net")) ++seen[m.header.subject];
    }
    return seen;
  }

  TempDir dir_;
};

// Each line of a log two runs share carries the process id of its run,
// each run's lines stand in its own order, and each ends with its status.
std::map<long, std::vector<std::string>> LinesByRun(const std::string& log) {
  std::map<long, std::vector<std::string>> runs;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) {
    const std::size_t open = l.find(" [");
    const std::size_t close = l.find("] [", open);
    EXPECT_NE(close, std::string::npos) << l;
    if (close == std::string::npos) continue;
    runs[std::stol(l.substr(open + 2, close - open - 2))].push_back(l.substr(close + 6));
  }
  return runs;
}

std::vector<std::string> LoggedListing(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty()) lines.push_back(l);
  }
  lines.push_back("rovane ended with status 0");
  return lines;
}

TEST_F(LockTest, TwoRunsAtOnceWriteEveryMessageOnce) {
  WriteFile(dir_ / "data/FIDO.NET", ReadFile(dir_ / "data/FIDO.NET") + "LOGFILE: run.log\n");
  std::future<RunResult> first, second;
  {
    // Both start while the directory is held, so both meet at the lock.
    HeldLock held(dir_ / "data");
    first = std::async(std::launch::async, [this] { return Run("30"); });
    second = std::async(std::launch::async, [this] { return Run("30"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const RunResult a = first.get(), b = second.get();
  EXPECT_EQ(a.status, 0) << a.output << a.errors;
  EXPECT_EQ(b.status, 0) << b.output << b.errors;

  const std::map<std::string, int> seen = Written();
  for (const char* kind : {"In mail ", "In echo ", "Out echo ", "Out mail "}) {
    for (int i = 0; i < kEach; ++i) {
      const std::string subject = kind + std::to_string(i);
      const auto it = seen.find(subject);
      EXPECT_EQ(it == seen.end() ? 0 : it->second, 1) << subject;
    }
  }
  EXPECT_EQ(seen.size(), 4u * kEach);
  EXPECT_FALSE(Exists(dir_ / "data/s2.NET"));

  // One log, both runs told apart.
  const std::map<long, std::vector<std::string>> runs = LinesByRun(ReadFile(dir_ / "run.log"));
  ASSERT_EQ(runs.size(), 2u);
  std::vector<std::vector<std::string>> logged;
  for (const auto& [pid, lines] : runs) logged.push_back(lines);
  const std::vector<std::string> la = LoggedListing(a.output), lb = LoggedListing(b.output);
  EXPECT_TRUE((logged[0] == la && logged[1] == lb) || (logged[0] == lb && logged[1] == la));
}

TEST_F(LockTest, HeldLockEndsTheRunWithStatus3TouchingNothing) {
  const auto before = Snapshot(dir_.path());
  HeldLock held(dir_ / "data");
  const RunResult r = Run("1");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.output,
            "ROVANE! Version 1.05\nSat Jan 01 00:00:00 2000\n\nRunning Import then Export\n"
            "Another run of rovane holds data, nothing was done\n");
  EXPECT_EQ(Snapshot(dir_.path()), before);
}

}  // namespace
}  // namespace rovane::test
