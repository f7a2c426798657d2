// The checked file handle: exclusive create, cutting back, ordinary files
// only.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/fault.h"
#include "platform/file.h"
#include "platform/file_ops.h"
#include "platform/raw_io.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

class FileTest : public ::testing::Test {
 protected:
  // A fault armed through the fault functions outlives the test that armed it, so it is cleared
  // here even when an ASSERT ends the test early.
  void TearDown() override { fault::Reset(); }
  test::TempDir t_;
};

TEST_F(FileTest, CreateNewRefusesAnExistingFile) {
  const std::string path = t_ / "P1.NET";
  File f;
  ASSERT_TRUE(f.Open(path, OpenMode::CreateNew));
  ASSERT_TRUE(f.Write("first"));
  ASSERT_TRUE(f.Close());

  File again;
  EXPECT_FALSE(again.Open(path, OpenMode::CreateNew));
  // A refused open must leave the handle closed, and the check below shows that the refusal came
  // before the old bytes were cut.
  EXPECT_FALSE(again.IsOpen());
  EXPECT_EQ(test::ReadFile(path), "first");
}

TEST_F(FileTest, TruncateCutsBackAndWritesOnFromThere) {
  const std::string path = t_ / "P1.NET";
  File f;
  ASSERT_TRUE(f.Open(path, OpenMode::CreateNew));
  ASSERT_TRUE(f.Write("record one|record two, half"));
  // "record one|" is 11 bytes of the 27 written. The position must come back from 27 to 11 with
  // the size, or the next write would land past the new end and leave a gap of zero bytes.
  ASSERT_TRUE(f.Truncate(11));
  EXPECT_EQ(*f.Tell(), 11);
  EXPECT_EQ(*f.Size(), 11);
  ASSERT_TRUE(f.Write("two"));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(test::ReadFile(path), "record one|two");

  // This one works by path on a closed file. Cutting at 6 keeps "record", and a missing name fails
  // without being created.
  EXPECT_TRUE(TruncateFile(path, 6));
  EXPECT_EQ(test::ReadFile(path), "record");
  EXPECT_FALSE(TruncateFile(t_ / "missing", 0));
  EXPECT_FALSE(test::Exists(t_ / "missing"));
}

// A write longer than one piece goes out in several; each must land at
// its own place, not at the first piece's.
TEST_F(FileTest, PositionedWriteOfManyPiecesAtAnOffsetIsReadBackWhole) {
  const std::string path = t_ / "s7.NET";
  test::WriteFile(path, std::string(3 * kWritePiece, '.'));
  std::string bytes;
  // More than two pieces long, so at least three writes are needed. The letters repeat every 23
  // bytes, so a piece put in another's place shows unless the piece size is a multiple of 23.
  for (std::size_t i = 0; i < 2 * kWritePiece + 123; ++i) bytes += static_cast<char>('a' + i % 23);
  const std::int64_t at = 1000;
  File f;
  ASSERT_TRUE(f.Open(path, OpenMode::Update));
  ASSERT_TRUE(f.WriteAt(bytes.data(), bytes.size(), at));
  std::string back(bytes.size(), '\0');
  EXPECT_EQ(*f.ReadAt(back.data(), back.size(), at), static_cast<std::int64_t>(back.size()));
  EXPECT_EQ(back, bytes);
  ASSERT_TRUE(f.Close());
  // Reading back covers only the written range. Comparing the whole file also shows whether a dot
  // outside it was overwritten or the length went wrong.
  std::string want(3 * kWritePiece, '.');
  want.replace(static_cast<std::size_t>(at), bytes.size(), bytes);
  EXPECT_EQ(test::ReadFile(path), want);
}

TEST_F(FileTest, OpensOrdinaryFilesOnly) {
  test::MakeDirs(t_ / "FIDO.NET");
  // Each mode gets a fresh handle, so no result depends on the open before it.
  for (OpenMode mode : {OpenMode::Read, OpenMode::Update, OpenMode::CreateNew,
                        OpenMode::Truncate, OpenMode::Append}) {
    File f;
    EXPECT_FALSE(f.Open(t_ / "FIDO.NET", mode)) << static_cast<int>(mode);
  }
  std::string bytes;
  EXPECT_FALSE(ReadWholeFile(t_ / "FIDO.NET", bytes));
  EXPECT_TRUE(test::Exists(t_ / "FIDO.NET"));
}

TEST_F(FileTest, InjectedFaultsFailTheNthOperation) {
  const std::string path = t_ / "s1.NET";
  test::WriteFile(path, "queue");
  File f;
  // The count starts when the fault is armed and the fault strikes once: the first open passes,
  // the second fails, the third passes. That last open also leaves the handle writable for the
  // steps below.
  fault::FailNth(fault::Op::Open, 2);
  EXPECT_TRUE(f.Open(path, OpenMode::Read));
  EXPECT_FALSE(f.Open(path, OpenMode::Update));
  EXPECT_TRUE(f.Open(path, OpenMode::Update));  // only the second one

  fault::FailNth(fault::Op::Write, 1);
  EXPECT_FALSE(f.Write("QUEUE"));
  // Close has to report a failed flush, since a caller that ignored it would take unwritten bytes
  // for stored ones.
  fault::FailNth(fault::Op::Flush, 1);
  EXPECT_FALSE(f.Close());
}

}  // namespace
}  // namespace rovane

namespace rovane {
namespace {

// A link planted where a data file belongs is read through, never written
// through: the file it points at stays as it was.
TEST(FileLinks, WritingModesDoNotFollowALinkAtTheLastComponent) {
  test::TempDir t;
  test::WriteFile(t / "outside/target", "keep");
  test::MakeDirs(t / "data");
  ASSERT_EQ(::symlink((t / "outside/target").c_str(), (t / "data/P1.NET").c_str()), 0);
  // Read is left out because it may follow the link, as the last check shows. Truncate matters
  // most here: it must refuse before the target is emptied.
  for (OpenMode mode : {OpenMode::Update, OpenMode::CreateNew, OpenMode::Truncate,
                        OpenMode::Append}) {
    File f;
    EXPECT_FALSE(f.Open(t / "data/P1.NET", mode)) << static_cast<int>(mode);
  }
  EXPECT_EQ(test::ReadFile(t / "outside/target"), "keep");
  File r;
  EXPECT_TRUE(r.Open(t / "data/P1.NET", OpenMode::Read));
}

}  // namespace
}  // namespace rovane
