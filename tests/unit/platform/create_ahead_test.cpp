// Files created ahead of their writer: each name once, the writer gets
// what its create gave (a failure included), and what it never took is
// gone at the end. While a test hook is armed nothing is made ahead.
#include "platform/create_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/crash_point.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

struct Maker {
  int dirfd;
  std::string failing;  // made to fail with EACCES
  std::atomic<int> made{0};

  CreateAhead::Create Create() {
    return [this](const std::string& name) -> Expected<int> {
      ++made;
      if (name == failing) return Error(name, EACCES);
      const int fd = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return Error(name, errno);
      return fd;
    };
  }
  CreateAhead::Remove Remove() {
    return [this](const std::string& name) { ::unlinkat(dirfd, name.c_str(), 0); };
  }
};

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) names.push_back(".staged-" + std::to_string(k));
  return names;
}

// The helper makes the first 4 before anything is asked; then the writer
// takes every other name of 40 and passes one over: what it
// took is there, written through the descriptor it got; the failing
// name's create is its failure; the rest are gone, and none was made twice.
TEST(CreateAhead, GivesEachFileItsCreatesResultAndRemovesTheRest) {
  test::TempDir t;
  test::OpenDir dir(t.path());
  Maker m{dir.fd, ".staged-7"};
  std::set<std::string> kept;
  {
    CreateAhead ahead(Names(40), 4, m.Create(), m.Remove());
    // Made ahead of the writer, without its asking.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m.made < 4 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(m.made.load(), 4);
    for (int k = 0; k < 30; k += 2) {
      const std::string name = ".staged-" + std::to_string(k);
      Expected<int> fd = ahead.Take(name);
      ASSERT_TRUE(fd) << name;
      ASSERT_EQ(::write(*fd, "x", 1), 1);
      ::close(*fd);
      kept.insert(name);
    }
    const Expected<int> refused = ahead.Take(".staged-7");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, EACCES);
  }
  EXPECT_EQ(test::NamesIn(t.path()), kept);
  EXPECT_LE(m.made.load(), 40);
}

TEST(CreateAhead, MakesNothingAheadWhileAHookIsArmed) {
  test::TempDir t;
  test::OpenDir dir(t.path());
  Maker m{dir.fd, ""};
  crash::Arm(1000000);
  {
    CreateAhead ahead(Names(10), 4, m.Create(), m.Remove());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m.made.load(), 0);
    Expected<int> fd = ahead.Take(".staged-3");
    ASSERT_TRUE(fd);
    ::close(*fd);
    EXPECT_EQ(m.made.load(), 1);
  }
  crash::Arm(0);
  EXPECT_EQ(test::NamesIn(t.path()), std::set<std::string>{".staged-3"});
}

}  // namespace
}  // namespace rovane
