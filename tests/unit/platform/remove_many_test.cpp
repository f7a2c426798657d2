// Many names removed at once, by several threads where there are enough:
// each is gone or has its own reason, whatever thread took it.
#include "platform/remove_many.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

// A few names (one thread) and many (several): every file goes, a name
// already gone counts as removed, a folder keeps its reason and stays.
TEST(RemoveMany, RemovesEveryFileAndSaysWhyAFolderStays) {
  for (const int count : {3, 200}) {
    SCOPED_TRACE(count);
    test::TempDir t;
    std::vector<NameToRemove> names;
    test::OpenDir dir(t.path());
    for (int i = 0; i < count; ++i) {
      const std::string name = ".spare-" + std::to_string(i);
      test::WriteFile(t / name, std::string(1000 + i, 'x'));
      names.push_back({dir.fd, name});
    }
    names.push_back({dir.fd, "never-there"});
    ASSERT_EQ(::mkdir((t / "folder").c_str(), 0755), 0);
    names.push_back({dir.fd, "folder"});
    const std::vector<int> reasons = RemoveMany(names);
    ASSERT_EQ(reasons.size(), names.size());
    for (int i = 0; i <= count; ++i) EXPECT_EQ(reasons[i], 0) << names[i].name;
    EXPECT_TRUE(reasons.back() == EISDIR || reasons.back() == EPERM) << reasons.back();
    EXPECT_EQ(test::NamesIn(t.path()), (std::set<std::string>{"folder"}));
  }
}

// A refused removal is that name's alone: the others still go.
TEST(RemoveMany, AFailedRemovalIsSaidForItsNameAlone) {
  test::TempDir t;
  test::OpenDir dir(t.path());
  std::vector<NameToRemove> names;
  for (int i = 0; i < 40; ++i) {
    test::WriteFile(t / ("f" + std::to_string(i)), "x");
    names.push_back({dir.fd, "f" + std::to_string(i)});
  }
  fault::FailNth(fault::Op::Remove, 7);
  const std::vector<int> reasons = RemoveMany(names);
  fault::Reset();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(reasons[i], i == 6 ? EIO : 0) << i;
  EXPECT_EQ(test::NamesIn(t.path()), (std::set<std::string>{"f6"}));
}

}  // namespace
}  // namespace rovane
