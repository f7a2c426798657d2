// One area's trouble is that area's: a directory the gateway may not write,
// or a stored message it may not read or mark, is named with the reason and
// that area passed over; the other areas and the other pass go on, nothing
// is lost, and the run ends with status 1. A full disk or an I/O error is
// still fatal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "e2e/export_fixture.h"
#include "e2e/import_fixture.h"
#include "export/export.h"
#include "import/import.h"
#include "platform/any_case.h"
#include "platform/fault.h"
#include "platform/file_ops.h"

namespace rovane::test {
namespace {

namespace fsys = std::filesystem;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Netmail and sub 12 both ways: a stored message to import in each area,
// a queued message for each.
class AreaTrouble : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "data/FIDO.NET", kExportConfig);
    WriteFile(dir_ / "data/BBSDATA.NET", BuildNodeList({{5, "555-1234", "The Board"}}));
    WriteStoredMessage(dir_ / "fido/netmail/2.msg", NetmailTo("Sysop"));
    WriteStoredMessage(dir_ / "fido/echo/2.msg", NetmailTo("All"));
    echo_ = ReadFile(dir_ / "fido/echo/2.msg");
    mail_ = QueuedMail("SYSOP OF 2/3");
    WriteFile(dir_ / "data/s2.NET", mail_ + QueuedPost(12));
  }

  // Runs the real binary as a user whom permissions bind.
  RunResult Run() { return RunRovaneUnprivileged({"data", "/WF"}, dir_.path(), kExportNow); }

  TempDir dir_;
  std::string echo_, mail_;
};

TEST_F(AreaTrouble, AnEchoDirectoryThatCannotBeWrittenStopsOnlyItsArea) {
  if (!CanRunUnprivileged()) GTEST_SKIP() << "root without setpriv: permissions do not bind";
  fsys::permissions(dir_ / "fido/echo", fsys::perms::owner_write | fsys::perms::group_write |
                                            fsys::perms::others_write,
                    fsys::perm_options::remove);  // 555
  RunResult r = Run();
  EXPECT_EQ(r.status, 1) << r.output;
  // Named in each pass, with the reason; the listing ends as usual.
  // Refused where the marked copy is made, or (a spare from another area
  // holding it) where it is renamed in.
  EXPECT_NE(r.output.find("Error marking fido/echo/2.msg as gated: can't "), std::string::npos)
      << r.output;
  EXPECT_EQ(Count(r.output, ": Permission denied; area ECHO_ONE passed over\n"), 2u) << r.output;
  EXPECT_NE(r.output.find("Total time"), std::string::npos);
  // Standard error says, once, what to do.
  EXPECT_EQ(r.errors,
            "rovane: area ECHO_ONE, directory fido/echo: Permission denied: its mail waits until "
            "the gateway's user may read and write there (run rovane --check data)\n");
  // The netmail went both ways; the echo's message and post wait.
  EXPECT_EQ(ReadPacketFile(dir_ / "data/P1.NET").size(), 1u);
  EXPECT_EQ(ReadFile(dir_ / "fido/echo/2.msg"), echo_);
  EXPECT_TRUE(Exists(dir_ / "fido/netmail/3.msg"));
  const std::string queue = ReadFile(dir_ / "data/s2.NET");
  EXPECT_EQ(TypeAt(queue, 0), kMsgConsumed);
  EXPECT_EQ(TypeAt(queue, mail_.size()), kMsgPost);

  fsys::permissions(dir_ / "fido/echo", fsys::perms::owner_write, fsys::perm_options::add);
  r = Run();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadPacketFile(dir_ / "data/P2.NET").size(), 1u);
  EXPECT_NE(ReadFile(dir_ / "fido/echo/2.msg"), echo_);
  EXPECT_TRUE(Exists(dir_ / "fido/echo/3.msg"));
  EXPECT_FALSE(Exists(dir_ / "fido/netmail/4.msg"));
  EXPECT_FALSE(Exists(dir_ / "data/s2.NET"));
}

// The same refusals injected, so that they bind root too: each pass goes
// on past the netmail area, which comes first; a full disk or an I/O
// error still ends the run.
class AreaFaults : public AreaTrouble {
 protected:
  void SetUp() override {
    AreaTrouble::SetUp();
    WriteStoredMessage(dir_ / "fido/netmail/3.msg", NetmailTo("Joe"));
    netmail_ = ReadFile(dir_ / "fido/netmail/2.msg");
    WriteFile(dir_ / "data/FIDO.NET", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
                                      "MAIL: " + dir_ / "fido/netmail" + "\n"
                                      "SUB: 12 5 " + dir_ / "fido/echo" + " ECHO_ONE Y\n");
  }
  void TearDown() override { fault::Reset(); }

  // Runs one pass with the fault armed; the status of its fatal end, or -1.
  template <typename Pass>
  int RunPass(Pass pass, fault::Op op, int nth, int errnum) {
    rs_.listing.out = &out_;
    rs_.listing.err = &err_;
    fault::FailNth(op, nth, errnum);
    ConfigReading reading;
    try {
      pass(rs_, reading, {"rovane", dir_ / "data"});
    } catch (const Fatal& f) {
      return f.status;
    }
    return -1;
  }

  RunState rs_;
  std::ostringstream out_, err_;
  std::string netmail_;
};

TEST_F(AreaFaults, ImportPassesOverTheAreaThatRefusesIt) {
  struct Case {
    const char* what;
    fault::Op op;
    int nth;  // from the start of the pass; the packet and its journal are the first creates
    int errnum;
    std::string said;
  };
  const std::string msg = ResolveDir(dir_ / "fido/netmail") + "/2.msg";
  const Case cases[] = {
      {"the marked copy cannot be created", fault::Op::Create, 3, EACCES,
       "Error marking " + msg + " as gated: can't create "},
      {"a read-only file system", fault::Op::Create, 3, EROFS, "Error marking " + msg},
      {"the rename over it is refused", fault::Op::Rename, 1, EPERM, "Error marking " + msg},
      {"the message cannot be read", fault::Op::Open, 2, EACCES,
       "Error opening file " + msg + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    rs_ = RunState{};
    out_.str("");
    EXPECT_EQ(RunPass(Import, c.op, c.nth, c.errnum), -1) << out_.str();
    fault::Reset();
    EXPECT_TRUE(rs_.listing.failed);
    EXPECT_NE(out_.str().find(c.said), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find(std::string(": ") + std::strerror(c.errnum) +
                              "; area Mail passed over\n"),
              std::string::npos)
        << out_.str();
    // Only the echo's record went out; the netmail stays as it was, both
    // messages (the second is not tried).
    const std::vector<NetRecord> recs = ReadPacketFile(dir_ / "data/P1.NET");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].header.msg_subtype, 12);
    EXPECT_EQ(ReadFile(dir_ / "fido/netmail/2.msg"), netmail_);
    EXPECT_EQ(ReadFile(dir_ / "fido/netmail/3.msg").find("DUZODUZE"), std::string::npos);
    EXPECT_NE(ReadFile(dir_ / "fido/echo/2.msg"), echo_);
    (void)RemoveFile(dir_ / "data/P1.NET");
  }
  SetUp();
  rs_ = RunState{};
  EXPECT_EQ(RunPass(Import, fault::Op::Create, 3, EIO), 255);  // the machine's trouble
}

TEST_F(AreaFaults, ExportPassesOverTheAreaThatRefusesItAndKeepsItsMessages) {
  const std::string msg = ResolveDir(dir_ / "fido/netmail") + "/4.msg";
  EXPECT_EQ(RunPass(Export, fault::Op::Create, 1, EACCES), -1) << out_.str();
  EXPECT_TRUE(rs_.listing.failed);
  EXPECT_NE(out_.str().find("Can't write to " + msg + ": Permission denied; area Mail passed over\n"),
            std::string::npos)
      << out_.str();
  EXPECT_FALSE(Exists(msg));
  EXPECT_TRUE(Exists(dir_ / "fido/echo/3.msg"));
  const std::string queue = ReadFile(dir_ / "data/s2.NET");
  EXPECT_EQ(TypeAt(queue, 0), kMsgEmailByName);
  EXPECT_EQ(TypeAt(queue, mail_.size()), kMsgConsumed);

  fault::Reset();
  rs_ = RunState{};
  EXPECT_EQ(RunPass(Export, fault::Op::Create, 1, ENOSPC), 255);  // the machine's trouble
}

}  // namespace
}  // namespace rovane::test
