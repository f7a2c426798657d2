// Many files of one directory replaced in turn, each replaced file's old
// storage reused as the next temporary.
#include "platform/replacer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/fault.h"
#include "platform/run_names.h"
#include "platform/sync.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

namespace fsys = std::filesystem;

// A result as a test's condition, the failed step in its message.
::testing::AssertionResult Ok(const Status& s) {
  if (s) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << s.error().step;
}

class ReplacerTest : public ::testing::Test {
 protected:
  void TearDown() override { fault::Reset(); }
  std::string msg(int n) const { return t_ / (std::to_string(n) + ".msg"); }
  test::TempDir t_;
};

TEST_F(ReplacerTest, EachFileGetsExactlyItsNewBytesAndNothingIsLeftBeside) {
  // Long, short, long again: a reused spare is cut to the new size.
  const std::string news[] = {std::string(5000, 'a'), "b", std::string(3000, 'c'),
                              std::string("d\0e", 3)};
  for (int n = 2; n <= 5; ++n) test::WriteFile(msg(n), "old " + std::to_string(n) + std::string(n * 700, 'o'));
  {
    FileReplacer r(t_.path());
    for (int n = 2; n <= 5; ++n) {
      ASSERT_TRUE(Ok(r.Replace(msg(n), news[n - 2])));
      EXPECT_EQ(test::ReadFile(msg(n)), news[n - 2]);
    }
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(test::ReadFile(msg(n)), news[n - 2]) << n;
  }
  EXPECT_EQ(test::NamesIn(t_.path()), (std::set<std::string>{"2.msg", "3.msg", "4.msg", "5.msg"}));
}

// Every replaced file is longer by whole blocks than any new text, so no
// spare takes one without being cut: new temporaries are made for a
// while, then spares are cut after all. Each file still gets exactly its
// bytes, the spares beside them stay few, and none is left at the end.
// Unsynced, as with SYNC: N, each spare is reused at once.
TEST_F(ReplacerTest, ShorterTextsThanEverySpareKeepFewSparesAndExactBytes) {
  SetSyncing(false);
  struct Restore {
    ~Restore() { SetSyncing(true); }
  } restore;
  constexpr int kFiles = 120;
  auto text = [](int n) {
    return std::string(static_cast<std::size_t>(1 + n * 977 % 9000), static_cast<char>('a' + n % 26));
  };
  for (int n = 2; n < 2 + kFiles; ++n) test::WriteFile(msg(n), std::string(20000 + n, 'o'));
  {
    FileReplacer r(t_.path());
    for (int n = 2; n < 2 + kFiles; ++n) {
      ASSERT_TRUE(Ok(r.Replace(msg(n), text(n))));
    }
    EXPECT_LE(test::NamesIn(t_.path()).size(), kFiles + kFiles / 3u);
    for (int n = 2; n < 2 + kFiles; ++n) EXPECT_EQ(test::ReadFile(msg(n)), text(n)) << n;
  }
  EXPECT_EQ(test::NamesIn(t_.path()).size(), static_cast<std::size_t>(kFiles));
}

TEST_F(ReplacerTest, AFailedRenameLeavesThatFileWholeAndLaterOnesStillWork) {
  for (int n = 2; n <= 4; ++n) test::WriteFile(msg(n), "old " + std::to_string(n));
  FileReplacer r(t_.path());
  ASSERT_TRUE(Ok(r.Replace(msg(2), "new 2")));
  fault::FailNth(fault::Op::Rename, 1);
  const Status failed = r.Replace(msg(3), "new 3");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().step.rfind("can't rename", 0), 0u) << failed.error().step;
  EXPECT_EQ(test::ReadFile(msg(3)), "old 3");
  EXPECT_EQ(test::ReadFile(msg(2)), "new 2");
  ASSERT_TRUE(Ok(r.Replace(msg(4), "new 4")));
  EXPECT_EQ(test::ReadFile(msg(4)), "new 4");
  EXPECT_EQ(test::ReadFile(msg(3)), "old 3");
}

TEST_F(ReplacerTest, SparesOfEndedRunsGoThoseOfLiveRunsStay) {
  const std::string own_pid = std::to_string(::getpid());
  const std::string left[] = {
      ".rovane-spare-1",                                   // an older version's
      ".rovane-spare-999999999-0123456789abcdef-1",        // a process that is gone
      ".rovane-spare-" + own_pid + "-0123456789abcdef-2",  // this pid, another run
      // A stopped run's id, now a live process's (pid 1) of another token.
      ".rovane-spare-1-0123456789abcdef-3",
  };
  const std::string init_token = RunTokenOf(1);
  if (init_token.empty()) GTEST_SKIP() << "the system does not tell when a process started";
  ASSERT_NE(init_token, "0123456789abcdef");
  const std::string live = ".rovane-spare-1-" + init_token + "-1";  // pid 1's run is alive
  for (const std::string& n : left) test::WriteFile(t_ / n, "left over");
  test::WriteFile(t_ / live, "in use");
  test::WriteFile(msg(2), "old");
  {
    FileReplacer r(t_.path());
    ASSERT_TRUE(Ok(r.Replace(msg(2), "new")));
  }
  EXPECT_EQ(test::ReadFile(msg(2)), "new");
  EXPECT_EQ(test::NamesIn(t_.path()), (std::set<std::string>{"2.msg", live}));
}

TEST_F(ReplacerTest, APreparedReplaceThatIsAbandonedLeavesTheFileAlone) {
  test::WriteFile(msg(2), "old");
  FileReplacer r(t_.path());
  ASSERT_TRUE(Ok(r.Prepare(msg(2), "new")));
  r.Abandon();
  EXPECT_EQ(test::ReadFile(msg(2)), "old");
  EXPECT_EQ(test::NamesIn(t_.path()), std::set<std::string>{"2.msg"});
  ASSERT_TRUE(Ok(r.Replace(msg(2), "newer")));
  EXPECT_EQ(test::ReadFile(msg(2)), "newer");
}

}  // namespace
}  // namespace rovane

namespace rovane {
namespace {

// The old file of a replace becomes the next temporary only when nothing
// else shows it: another hard link or a link's target keeps its bytes
// through every later replace, and each file keeps its own permissions.
TEST_F(ReplacerTest, OtherNamesOfAReplacedFileNeverChangeAndPermissionsStay) {
  for (const bool swap : {true, false}) {
    SCOPED_TRACE(swap ? "names swapped" : "linked, then renamed");
    test::TempDir t;
    auto at = [&](int n) { return t / (std::to_string(n) + ".msg"); };
    test::WriteFile(at(2), "old 2");
    fsys::create_hard_link(at(2), t / "backup");
    test::WriteFile(t / "target", "old 3");
    fsys::create_symlink("target", at(3));
    const fsys::perms modes[] = {fsys::perms::owner_read | fsys::perms::owner_write,
                                 fsys::perms::owner_all | fsys::perms::group_read};
    for (int n = 4; n <= 7; ++n) {
      test::WriteFile(at(n), "old " + std::to_string(n) + std::string(n * 300, 'o'));
      fsys::permissions(at(n), modes[n % 2]);
    }
    {
      FileReplacer r(t.path());
      r.set_swap(swap);
      for (int n = 2; n <= 7; ++n) ASSERT_TRUE(Ok(r.Replace(at(n), "new " + std::to_string(n))));
    }
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(test::ReadFile(at(n)), "new " + std::to_string(n));
    EXPECT_EQ(test::ReadFile(t / "backup"), "old 2");
    EXPECT_EQ(test::ReadFile(t / "target"), "old 3");
    EXPECT_FALSE(fsys::is_symlink(at(3)));
    for (int n = 4; n <= 7; ++n) {
      EXPECT_EQ(fsys::status(at(n)).permissions() & fsys::perms::all, modes[n % 2]) << n;
    }
    EXPECT_EQ(test::NamesIn(t.path()).size(), 8u);  // the six messages, backup, target
  }
}

}  // namespace
}  // namespace rovane

namespace rovane {
namespace {

// A marked message still belongs to whoever owned it (the tosser's user),
// not to the user the gateway runs as: owners that alternate make every
// reused spare change hands, and a set-id bit is not lost on the way.
TEST_F(ReplacerTest, EachFileKeepsItsOwnerAndGroupWhenRunAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file another owner";
  struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
  };
  const Owner owners[] = {{1234, 2345, 0640}, {4321, 5432, 02660}, {0, 0, 0600}};
  for (const bool swap : {true, false}) {
    SCOPED_TRACE(swap ? "names swapped" : "linked, then renamed");
    test::TempDir t;
    auto at = [&](int n) { return t / (std::to_string(n) + ".msg"); };
    for (int n = 2; n <= 8; ++n) {
      const Owner& o = owners[n % 3];
      test::WriteFile(at(n), "old " + std::to_string(n));
      ASSERT_EQ(::chown(at(n).c_str(), o.uid, o.gid), 0);
      ASSERT_EQ(::chmod(at(n).c_str(), o.mode), 0);
    }
    {
      FileReplacer r(t.path());
      r.set_swap(swap);
      for (int n = 2; n <= 8; ++n) ASSERT_TRUE(Ok(r.Replace(at(n), "new " + std::to_string(n))));
    }
    for (int n = 2; n <= 8; ++n) {
      const Owner& o = owners[n % 3];
      struct stat st;
      ASSERT_EQ(::stat(at(n).c_str(), &st), 0);
      EXPECT_EQ(test::ReadFile(at(n)), "new " + std::to_string(n));
      EXPECT_EQ(st.st_uid, o.uid) << n;
      EXPECT_EQ(st.st_gid, o.gid) << n;
      EXPECT_EQ(st.st_mode & 07777, o.mode) << n;
    }
  }
}

}  // namespace
}  // namespace rovane
