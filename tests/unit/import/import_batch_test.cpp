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

// `per_area` messages in each of 20 areas, imported with the `limit`th
// sync made to fail: whether the run got that far.
bool ReachesSync(int per_area, int limit) {
  test::TempDir dir;
  std::string config = "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n";
  for (int area = 1; area <= 20; ++area) {
    const std::string folder = dir / ("fido/echo" + std::to_string(area));
    config +=
        "SUB: " + std::to_string(area) + " 5 " + folder + " ECHO" + std::to_string(area) + " Y\n";
    for (int n = 2; n < 2 + per_area; ++n) {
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
  ConfigReading reading;
  fault::FailNth(fault::Op::Sync, limit);
  Import(rs, reading, {"rovane", dir / "data"});
  const bool reached = !fault::Pending(fault::Op::Sync);
  fault::Reset();
  if (reached) return true;
  EXPECT_FALSE(rs.listing.failed) << out.str();
  EXPECT_EQ(test::ReadPacketFile(dir / "data/P1.NET").size(),
            static_cast<std::size_t>(20 * per_area));
  return false;
}

TEST(ImportBatch, TwoHundredMessagesOverTwentyAreasMakeAtMostEightSyncs) {
  EXPECT_FALSE(ReachesSync(10, 9)) << "a ninth sync";
}

// Batches gathered from many areas grow with the pass: 1,600 messages take
// fewer than the 16 batches of 100 (35 syncs) they would in steps of 100.
TEST(ImportBatch, GatheredBatchesGrowWithThePass) {
  EXPECT_FALSE(ReachesSync(80, 27)) << "a 27th sync";
}

}  // namespace
}  // namespace rovane
