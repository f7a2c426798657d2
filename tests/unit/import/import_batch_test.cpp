// A batch of the import spans areas: a run's syncs do not grow with the
// number of areas it reads.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "import/import.h"
#include "platform/fault.h"
#include "support/packet.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"

namespace rovane {
namespace {

TEST(ImportBatch, TwoHundredMessagesOverTwentyAreasMakeAtMostEightSyncs) {
  test::TempDir dir;
  std::string config = "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n";
  for (int area = 1; area <= 20; ++area) {
    const std::string folder = dir / ("fido/echo" + std::to_string(area));
    config +=
        "SUB: " + std::to_string(area) + " 5 " + folder + " ECHO" + std::to_string(area) + " Y\n";
    for (int n = 2; n <= 11; ++n) {
      test::WriteStoredMessage(folder + "/" + std::to_string(n) + ".msg",
                               {test::MakeFidoHeader("Ann", "All", "Post " + std::to_string(n)),
                                "Text " + std::to_string(n) + "\r" + std::string(1, '\0')});
    }
  }
  test::WriteFile(dir / "data/FIDO.NET", config);
  RunState rs;
  std::ostringstream out, err;
  rs.listing.out = &out;
  rs.listing.err = &err;
  fault::FailNth(fault::Op::Sync, 9);
  Import(rs, {"rovane", dir / "data"});
  const bool ninth_reached = !fault::Pending(fault::Op::Sync);
  fault::Reset();
  EXPECT_FALSE(ninth_reached) << "a ninth sync\n" << out.str();
  EXPECT_FALSE(rs.listing.failed) << out.str();
  EXPECT_EQ(test::ReadPacketFile(dir / "data/P1.NET").size(), 200u);
}

}  // namespace
}  // namespace rovane
