// New stored messages numbered after what the directory holds, both ways
// a message is written whole before it is numbered: nothing is ever
// overwritten, and no hidden file is left beside the messages.
#include "export/msg_dir.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/fault.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

// One at a time, or as a batch does: both staged under names of their own
// before either is numbered (a stale file under a staged name is taken
// over).
TEST(MsgDir, NumbersAfterTheHighestStepsOverTakenNamesAndLeavesNothingHidden) {
  for (const bool unnamed : {true, false}) for (const bool batched : {false, true}) {
    SCOPED_TRACE(unnamed ? "unnamed file" : "hidden temporary");
    SCOPED_TRACE(batched ? "batched" : "one at a time");
    test::TempDir t;
    test::WriteFile(t / "3.msg", "old");
    test::MakeDirs(t / "5.MSG");  // not a message, but its number is taken
    std::ostringstream out;
    RunState rs;
    rs.listing.out = &out;
    MsgDir d = ScanMsgDir(t.path());
    d.unnamed = unnamed;
    if (batched) {
      test::WriteFile(t / ".rovane-staged-1-1", "left by a stopped run");
      Unnumbered first = *WriteStaged(d, ".rovane-staged-1-0", "first");
      Unnumbered second = *WriteStaged(d, ".rovane-staged-1-1", "second");
      EXPECT_TRUE(NumberWritten(rs, d, first));
      test::WriteFile(t / "6.msg", "since the scan");
      EXPECT_TRUE(NumberWritten(rs, d, second));
    } else {
      EXPECT_TRUE(WriteNextMessage(rs, d, "first"));
      test::WriteFile(t / "6.msg", "since the scan");
      EXPECT_TRUE(WriteNextMessage(rs, d, "second"));
    }
    EXPECT_EQ(test::ReadFile(t / "4.msg"), "first");
    EXPECT_EQ(test::ReadFile(t / "6.msg"), "since the scan");
    EXPECT_EQ(test::ReadFile(t / "7.msg"), "second");
    EXPECT_EQ(test::NamesIn(t.path()), (std::set<std::string>{"3.msg", "4.msg", "5.MSG", "6.msg", "7.msg"}));
  }
}

// The close after a message got its number fails, so the number is taken
// back; when that removal fails too, the message stays under its number
// beside its unmarked queued message: it is said, and the run fails. (A
// batch's staged files are closed before they are numbered.)
TEST(MsgDir, ANumberThatCannotBeTakenBackIsSaid) {
  test::TempDir t;
  std::ostringstream out, err;
  RunState rs;
  rs.listing.out = &out;
  rs.listing.err = &err;
  MsgDir d = ScanMsgDir(t.path());
  fault::FailNth(fault::Op::Flush, 1);  // the close
  fault::FailNth(fault::Op::Remove, 1);
  const Expected<std::string> written = WriteNextMessage(rs, d, "first");
  fault::Reset();
  EXPECT_FALSE(written);
  if (!written) {
    EXPECT_EQ(SayCantWrite(rs, d, written.error()), Step::kEnds);
  }
  if (!d.unnamed) GTEST_SKIP() << "no files of no name here";
  const std::string name = t / "2.msg";
  EXPECT_TRUE(rs.listing.failed);
  EXPECT_NE(out.str().find("Can't delete " + name +
                           ": it may not be whole, and the next run "
                           "stores its message again\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(err.str().find("rovane: " + name + ": Input/output error\n"), std::string::npos)
      << err.str();
  EXPECT_EQ(test::ReadFile(name), "first");
}

}  // namespace
}  // namespace rovane
