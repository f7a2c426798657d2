// What a run does when what it reads or writes beside the mail fails: a
// directory whose listing cannot be read, a listing that cannot reach
// standard output, a FIFO where a data file should be. Mail moves or stays
// whole either way; the run ends 1 or worse and says why on standard
// error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "e2e/export_fixture.h"
#include "driver/driver.h"
#include "platform/fault.h"
#include "platform/file_ops.h"
#include "support/stored_message.h"

namespace rovane::test {
namespace {

using namespace std::string_literals;

struct PassResult {
  bool reached = false;  // the armed listing was read at all
  int status = 0;
  std::string out, err;
};

// Runs a pass in-process with the `nth` directory listing failing.
PassResult RunWithListFailing(int nth, const std::string& data, const char* mode) {
  RunState rs;
  std::ostringstream out, err;
  rs.listing.out = &out;
  rs.listing.err = &err;
  PassResult r;
  fault::FailNth(fault::Op::List, nth);
  r.status = RunMain(rs, {"rovane", data, mode});
  r.reached = !fault::Pending(fault::Op::List);
  fault::Reset();
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Every listing a pass reads failing in turn: each ends the run failed
// with the system's reason.
template <typename Setup>
void EveryListingFailing(Setup setup, const char* mode) {
  int reached = 0;
  for (int nth = 1; nth < 50; ++nth) {
    SCOPED_TRACE("listing " + std::to_string(nth));
    TempDir dir;
    setup(dir);
    const PassResult r = RunWithListFailing(nth, dir / "data", mode);
    if (!r.reached) break;
    ++reached;
    EXPECT_GE(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("Input/output error"), std::string::npos) << r.out << r.err;
  }
  EXPECT_GT(reached, 0);
}

TEST(IoFailures, ImportEndsFailedWhenADirectoryCannotBeRead) {
  EveryListingFailing(
      [](TempDir& dir) {
        WriteFile(dir / "data/FIDO.NET", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\nMAIL: " +
                                             (dir / "fido/netmail") + "\n");
        StoredMessage m{MakeFidoHeader("Joe", "Sysop", "Hi"), "first\r\0"s};
        m.header.destNet = 100;
        m.header.destNode = 1;
        WriteStoredMessage(dir / "fido/netmail/2.msg", m);
      },
      "/W");
}

// The data directory unlisted where a stopped run's journal is looked
// for: nothing is imported, since a message whose record such a journal
// holds would reach the board twice.
TEST(IoFailures, ImportWithTheDataDirectoryUnlistedImportsNothing) {
  int stopped = 0;
  for (int nth = 1; nth < 50; ++nth) {
    SCOPED_TRACE("listing " + std::to_string(nth));
    TempDir dir;
    WriteFile(dir / "data/FIDO.NET", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\nMAIL: " +
                                         (dir / "fido/netmail") + "\n");
    StoredMessage m{MakeFidoHeader("Joe", "Sysop", "Hi"), "first\r\0"s};
    m.header.destNet = 100;
    m.header.destNode = 1;
    WriteStoredMessage(dir / "fido/netmail/2.msg", m);
    const std::string before = ReadFile(dir / "fido/netmail/2.msg");
    const PassResult r = RunWithListFailing(nth, dir / "data", "/W");
    if (!r.reached) break;
    if (r.out.find("Error reading " + (dir / "data") + ": nothing is imported until it can be read") ==
        std::string::npos) {
      continue;
    }
    ++stopped;
    EXPECT_GE(r.status, 1);
    EXPECT_EQ(ReadFile(dir / "fido/netmail/2.msg"), before);
    EXPECT_FALSE(Exists(dir / "data/P1.NET"));
  }
  EXPECT_EQ(stopped, 1);
}

TEST(IoFailures, ExportEndsFailedWhenADirectoryCannotBeRead) {
  EveryListingFailing(
      [](TempDir& dir) {
        WriteFile(dir / "data/FIDO.NET", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
                                         "SUB: 12 5 " + dir / "fido/echo" + " ECHO_ONE Y\n");
        WriteFile(dir / "data/BBSDATA.NET", "");
        MakeDirs(dir / "fido/echo");
        WriteFile(dir / "data/s2.NET", QueuedPost(12));
      },
      "/F");
}

TEST(IoFailures, ListingThatCannotBeWrittenEndsOne) {
  TempDir dir;
  WriteFile(dir / "data/FIDO.NET", kExportConfig);
  WriteFile(dir / "data/BBSDATA.NET", "");
  MakeDirs(dir / "fido/echo");
  MakeDirs(dir / "fido/netmail");
  WriteFile(dir / "data/s2.NET", QueuedPost(12));
  const RunResult r =
      RunProgram("/bin/sh", {}, {"-c", "exec \"$0\" --log run.log data /F >/dev/full", ROVANE_BINARY},
                 dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("rovane: standard output: No space left on device\n" +
                          std::string(ROVANE_BINARY) + ": the listing could not be written\n"),
            std::string::npos)
      << r.errors;
  EXPECT_TRUE(Exists(dir / "fido/echo/2.msg"));  // the mail moved all the same
  // The log, which can still be written, has the whole listing and says so.
  const std::string log = ReadFile(dir / "run.log");
  EXPECT_NE(log.find("Total time: "), std::string::npos) << log;
  EXPECT_NE(log.find(" rovane: standard output: No space left on device\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(" " + std::string(ROVANE_BINARY) + ": the listing could not be written\n"),
            std::string::npos)
      << log;
  // A tool's output the same way.
  const RunResult tool = RunProgram(
      "/bin/sh", {}, {"-c", "exec \"$0\" --check data >/dev/full", ROVANE_BINARY}, dir.path());
  EXPECT_EQ(tool.status, 1);
  EXPECT_NE(tool.errors.find("rovane: standard output: No space left on device\n"),
            std::string::npos)
      << tool.errors;
}

// FIDO.NET that is there but cannot be read: the reason beside "Can't
// Find", on standard error and in the log; a missing one as it always was.
TEST(IoFailures, AConfigurationThatCannotBeReadSaysWhy) {
  struct Case {
    const char* what;
    bool unprivileged;
    std::string reason;  // empty: none said
  };
  const Case cases[] = {
      {"missing", false, ""},
      {"a directory", false, "Is a directory"},
      {"no permission", true, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unprivileged && !CanRunUnprivileged()) continue;
    TempDir dir;
    const std::string config = dir / "data/FIDO.NET";
    WriteFile(dir / "data/BBSDATA.NET", "");
    if (c.reason.empty()) {
      (void)RemoveFile(config);
    } else if (c.unprivileged) {
      WriteFile(config, kExportConfig);
      ASSERT_EQ(::chmod(config.c_str(), 0), 0);
    } else {
      MakeDirs(config);
    }
    const std::vector<std::string> args = {"--log", dir / "run.log", "data", "/F"};
    const RunResult r =
        c.unprivileged ? RunRovaneUnprivileged(args, dir.path()) : RunRovane(args, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.output.find("Can't Find data/FIDO.NET\n"), std::string::npos) << r.output;
    const std::string said = c.reason.empty() ? "" : "rovane: data/FIDO.NET: " + c.reason + "\n";
    EXPECT_EQ(r.errors, said);
    if (!said.empty()) {
      EXPECT_NE(ReadFile(dir / "run.log").find(said), std::string::npos)
          << ReadFile(dir / "run.log");
    }
  }
}

TEST(IoFailures, FifoForADataFileIsNotARegularFile) {
  TempDir dir;
  WriteFile(dir / "data/FIDO.NET", kExportConfig);
  MakeDirs(dir / "fido/echo");
  WriteFile(dir / "data/s2.NET", QueuedPost(12));
  ASSERT_EQ(::mkfifo((dir / "data/BBSDATA.NET").c_str(), 0644), 0);
  const RunResult r = RunRovane({"data", "/F"}, dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.errors.find("data/BBSDATA.NET: not a regular file"), std::string::npos) << r.errors;
  EXPECT_TRUE(Exists(dir / "data/s2.NET"));
}

}  // namespace
}  // namespace rovane::test
