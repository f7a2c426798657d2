// A packet is handed to the board under the first P*.NET name free in any
// case, whole or not at all, and the listing says the same words whichever
// pass finds every name taken.
#include "core/packet_publish.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace rovane {
namespace {

using test::Exists;
using test::NamesIn;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr const char* kNoName = "Error,  couldn't open a P*.NET FILE\n";

// The listing keeps pointers to the two streams beside it, so it may be used only as long as this
// object lives.
struct Said {
  std::ostringstream out, err;
  Listing l;
  Said() {
    l.out = &out;
    l.err = &err;
  }
};

// Every packet name taken, one of them in lower case.
void TakeAllNames(const TempDir& dir) {
  // With P1 in lower case, a search that compared names exactly would take P1.NET for free on a
  // case-sensitive file system.
  WriteFile(dir / "p1.net", "x");
  for (int i = 2; i <= 10; ++i) WriteFile(dir / ("P" + std::to_string(i) + ".NET"), "x");
}

TEST(PacketPublish, EveryNameTakenIsSaidInOneWordingByEachWay) {
  struct Case {
    const char* what;
    bool (*try_it)(Listing&, const TempDir&);
  };
  // Each way is brought down to one bool that is false when no name was free.
  const Case cases[] = {
      {"PacketNameFree", [](Listing& l, const TempDir& d) { return PacketNameFree(l, d.path()); }},
      {"SendPacket",
       [](Listing& l, const TempDir& d) { return SendPacket(l, d.path(), "report", "rec"); }},
      {"PublishAsPacket",
       [](Listing& l, const TempDir& d) {
         const auto name = PublishAsPacket(l, d / ".hidden", d.path());
         // An error also gives true, so the check below passes only if the call itself succeeded
         // and came back without a name.
         return !name || name->has_value();
       }},
  };
  for (const Case& c : cases) {
    // A fresh directory for each way keeps one from seeing what another left.
    TempDir dir;
    TakeAllNames(dir);
    WriteFile(dir / ".hidden", "rec");
    // Taken after .hidden is written, so that the comparison at the end shows only what the call
    // itself changed.
    const std::set<std::string> before = NamesIn(dir.path());
    Said s;
    EXPECT_FALSE(c.try_it(s.l, dir)) << c.what;
    EXPECT_EQ(s.out.str(), kNoName) << c.what;
    EXPECT_EQ(s.err.str(), "") << c.what;
    EXPECT_EQ(NamesIn(dir.path()), before) << c.what << ": nothing is left behind";
  }
}

TEST(PacketPublish, TakesTheFirstFreeNameAndSaysNothing) {
  TempDir dir;
  WriteFile(dir / "p1.net", "x");
  Said s;
  // Asking reserves nothing: the SendPacket that follows still gets P2.NET.
  EXPECT_TRUE(PacketNameFree(s.l, dir.path()));
  EXPECT_TRUE(SendPacket(s.l, dir.path(), "report", "records"));
  EXPECT_EQ(ReadFile(dir / "P2.NET"), "records");
  WriteFile(dir / ".hidden", "more");
  const Expected<std::optional<std::string>> name =
      PublishAsPacket(s.l, dir / ".hidden", dir.path());
  // The outer value tells an error from a finished call, the inner one whether a name was found;
  // both must hold before **name is read.
  ASSERT_TRUE(name && *name);
  EXPECT_EQ(**name, "P3.NET");
  EXPECT_EQ(ReadFile(dir / "P3.NET"), "more");
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"p1.net", "P2.NET", "P3.NET"}));
  EXPECT_EQ(s.out.str() + s.err.str(), "");
}

// With WhenTaken::Quiet the result is a value holding no name, not an error, and the hidden file
// stays in place under its own name.
TEST(PacketPublish, AStoppedRunsPacketLeavesAllNamesTakenToTheCaller) {
  TempDir dir;
  TakeAllNames(dir);
  WriteFile(dir / ".hidden", "rec");
  Said s;
  const Expected<std::optional<std::string>> name =
      PublishAsPacket(s.l, dir / ".hidden", dir.path(), WhenTaken::Quiet);
  ASSERT_TRUE(name);
  EXPECT_FALSE(*name);
  EXPECT_TRUE(Exists(dir / ".hidden"));
  EXPECT_EQ(s.out.str() + s.err.str(), "");
}

TEST(PacketPublish, APacketThatCannotBeWrittenNamesTheDirectoryAndTheReason) {
  TempDir dir;
  const std::string gone = dir / "gone";
  Said s;
  EXPECT_FALSE(SendPacket(s.l, gone, "report", "rec"));
  // rfind from position 0 matches only at the start, so this checks a prefix and leaves open the
  // file name and whatever follows it.
  EXPECT_EQ(s.out.str().rfind("Can't write to " + gone + " (can't create " + gone + "/", 0), 0u)
      << s.out.str();
  EXPECT_EQ(s.err.str(), "rovane: " + gone + ": No such file or directory\n");
}

}  // namespace
}  // namespace rovane
