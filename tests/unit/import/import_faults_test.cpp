// Failures in the middle of the import pass: whatever fails, the packet
// holds only whole records, and no message is marked whose record is not
// in the packet.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>

#include "import/import.h"
#include "platform/fault.h"
#include "support/packet.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

using namespace std::string_literals;

test::StoredMessage Netmail(const std::string& text) {
  test::StoredMessage m{test::MakeFidoHeader("Joe", "Sysop", "Hi"), text};
  m.header.origNet = 234;
  m.header.origNode = 5;
  m.header.destNet = 100;
  m.header.destNode = 1;
  return m;
}

class ImportFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "data/FIDO.NET", "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\nMAIL: " +
                                                (dir_ / "fido/netmail") + "\n");
    test::WriteStoredMessage(msg(2), Netmail("first\r\0"s));
    test::WriteStoredMessage(msg(3), Netmail("second\r\0"s));
    second_ = test::ReadFile(msg(3));
  }
  void TearDown() override { fault::Reset(); }

  std::string msg(int n) const { return dir_ / ("fido/netmail/" + std::to_string(n) + ".msg"); }

  // Runs the pass; the status of its fatal end, or -1 when it returned.
  int RunImport() {
    RunState rs;
    rs.listing.out = &out_;
    rs.listing.err = &err_;
    ConfigReading reading;
    try {
      Import(rs, reading, {"rovane", dir_ / "data"});
    } catch (const Fatal& f) {
      return f.status;
    }
    failed_ = rs.listing.failed;
    return -1;
  }

  // The first message went through; the second is untouched and its record
  // is not in the packet.
  void ExpectOnlyFirstImported() {
    const std::vector<test::NetRecord> recs = test::ReadPacketFile(dir_ / "data/P1.NET");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(test::SplitBody(recs[0].header.msg_type, recs[0].body).text, "first\r\n");
    EXPECT_NE(test::ReadFile(msg(2)).find("\x01" "DUZODUZE: 1\r\n"), std::string::npos);
    EXPECT_EQ(test::ReadFile(msg(3)), second_);
  }

  test::TempDir dir_;
  std::ostringstream out_;
  std::ostringstream err_;  // the system's reasons
  std::string second_;
  bool failed_ = false;
};

struct FaultCase {
  const char* name;
  fault::Op op;
  int nth;             // counted from the start of the pass
  const char* names;   // the file the message must name
  const char* reason;  // what standard error must say why
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ImportFaultTable : public ImportFaults, public ::testing::WithParamInterface<FaultCase> {};

// Per message: read (open), the marked copy written to a new temporary
// (create, write, close), the packet record written; then, for the batch,
// the records and copies synced and the copies renamed over the
// originals. The packet is the first create, its journal the second,
// FIDO.NET the first open. A
// failure at the second message still marks the first, whose record is in.
TEST_P(ImportFaultTable, SecondMessageFailsFirstStands) {
  const FaultCase& c = GetParam();
  fault::FailNth(c.op, c.nth);
  EXPECT_EQ(RunImport(), 255);
  ExpectOnlyFirstImported();
  // A packet is written as a hidden temporary of the data directory.
  const std::string named = c.names == "packet"s ? dir_ / "data/.rovane-packet-" : msg(3);
  EXPECT_NE(out_.str().find(named), std::string::npos) << out_.str();
  EXPECT_NE(err_.str().find(named), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find(c.reason), std::string::npos) << err_.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportFaultTable,
    ::testing::Values(
        FaultCase{"PacketWriteShort", fault::Op::Write, 4, "packet", "No space left on device"},
        FaultCase{"MarkedCopyWrite", fault::Op::Write, 3, "message", "No space left on device"},
        FaultCase{"MarkedCopyCreate", fault::Op::Create, 4, "message", "Input/output error"},
        FaultCase{"MarkedCopyClose", fault::Op::Flush, 2, "message", "Input/output error"},
        FaultCase{"Rename", fault::Op::Rename, 2, "message", "Input/output error"},
        FaultCase{"ReadMessage", fault::Op::Open, 3, "message", "Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// The batch's records cannot be synced (the first sync): nothing is
// marked, no record is left, and no packet is published.
TEST_F(ImportFaults, RecordsThatCannotBeSyncedMarkNothing) {
  const std::string first = test::ReadFile(msg(2));
  fault::FailNth(fault::Op::Sync, 1);
  EXPECT_EQ(RunImport(), 255);
  EXPECT_EQ(test::ReadFile(msg(2)), first);
  EXPECT_EQ(test::ReadFile(msg(3)), second_);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/P1.NET"));
  EXPECT_NE(err_.str().find("Input/output error"), std::string::npos) << err_.str();
  EXPECT_EQ(test::NamesIn(dir_ / "fido/netmail"), (std::set<std::string>{"2.msg", "3.msg"}));
}

// A full disk at the second record: the first is published, the reason
// is the disk's own.
TEST_F(ImportFaults, AFullDiskStillPublishesTheWholeRecords) {
  fault::FailNth(fault::Op::Write, 4);
  EXPECT_EQ(RunImport(), 255);
  ExpectOnlyFirstImported();
  EXPECT_NE(err_.str().find("No space left on device"), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("Input/output error"), std::string::npos) << err_.str();
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "data")) {
    EXPECT_NE(e.path().filename().string().rfind(".rovane-packet-", 0), 0u) << e.path();
  }
}

// The second record cannot be written, and the directory then refuses
// the rename that would mark the first: the run still ends with 255 and
// names both, the first message stays unmarked, its record is taken back
// and nothing is left behind.
TEST_F(ImportFaults, RefusedRenameAfterAFailedPacketWriteEndsTheRun) {
  const std::string first = test::ReadFile(msg(2));
  fault::FailNth(fault::Op::Write, 4);
  fault::FailNth(fault::Op::Rename, 1, EACCES);
  EXPECT_EQ(RunImport(), 255);
  EXPECT_NE(out_.str().find("Error writing " + (dir_ / "data/.rovane-packet-")), std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("Error marking " + msg(2) + " as gated"), std::string::npos)
      << out_.str();
  EXPECT_NE(err_.str().find("No space left on device"), std::string::npos) << err_.str();
  EXPECT_NE(out_.str().find("Permission denied"), std::string::npos) << out_.str();
  EXPECT_EQ(test::ReadFile(msg(2)), first);
  EXPECT_EQ(test::ReadFile(msg(3)), second_);
  EXPECT_EQ(test::NamesIn(dir_ / "fido/netmail"), (std::set<std::string>{"2.msg", "3.msg"}));
  EXPECT_EQ(test::NamesIn(dir_ / "data"), (std::set<std::string>{"FIDO.NET"}));
}

TEST_F(ImportFaults, PacketCannotBeCreated) {
  fault::FailNth(fault::Op::Create, 1);
  EXPECT_EQ(RunImport(), -1);
  EXPECT_TRUE(failed_);
  EXPECT_NE(out_.str().find("Error, couldn't create " + (dir_ / "data/.rovane-packet-")),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(test::ReadFile(msg(3)), second_);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "data"))
    left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"FIDO.NET"});
}

// The marked messages' old copies, kept as spares, go at the end of the
// pass: one that cannot be removed is named with the reason, and the run
// fails, though every message went through.
TEST_F(ImportFaults, ASpareThatCannotBeRemovedIsSaid) {
  fault::FailNth(fault::Op::Remove, 2);  // the first is the packet's journal, once it is out
  EXPECT_EQ(RunImport(), -1);
  EXPECT_TRUE(failed_);
  EXPECT_EQ(test::ReadPacketFile(dir_ / "data/P1.NET").size(), 2u);
  std::string spare;
  for (const std::string& name : test::NamesIn(dir_ / "fido/netmail")) {
    if (name.starts_with(".rovane-spare-")) spare = dir_ / ("fido/netmail/" + name);
  }
  ASSERT_FALSE(spare.empty()) << "no spare left behind";
  EXPECT_NE(out_.str().find("Can't delete " + spare + "\n"), std::string::npos) << out_.str();
  EXPECT_NE(err_.str().find("rovane: " + spare + ": Input/output error\n"), std::string::npos)
      << err_.str();
}

}  // namespace
}  // namespace rovane
