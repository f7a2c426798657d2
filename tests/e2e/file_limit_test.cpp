// The kernel refuses the packet's growth (a file size limit here, as a
// full disk does): the records written before are published all the same,
// their messages marked, the refused one's left for the next run, and the
// reason is the system's own.
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "support/run_binary.h"

namespace rovane::test {
namespace {

TEST_F(ImportRun, APacketTheSystemRefusesToGrowIsStillPublished) {
  // Sixty small messages: each marked copy stays far below the limit, the
  // packet passes it after about thirty records.
  for (int n = 2; n < 62; ++n) Put("fido/netmail/" + std::to_string(n) + ".msg", NetmailTo("Sysop"));
  const RunResult r = RunProgram("/bin/sh", {},
                                 {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"",
                                  ROVANE_BINARY, "data", "/W"},
                                 dir_.path(), kImportNow);
  EXPECT_EQ(r.status, 255) << r.output;
  EXPECT_NE(r.errors.find("File too large"), std::string::npos) << r.errors;
  const std::vector<NetRecord> records = Packet();
  ASSERT_GT(records.size(), 10u);
  ASSERT_LT(records.size(), 60u);
  for (const std::string& name : DataFiles()) EXPECT_NE(name.rfind(".rovane-packet", 0), 0u) << name;
  // Exactly the messages whose records went out are marked.
  int marked = 0;
  for (int n = 2; n < 62; ++n) {
    const std::string bytes = ReadFile(dir_ / ("fido/netmail/" + std::to_string(n) + ".msg"));
    if (bytes.find("\x01" "DUZODUZE: 1\r\n") != std::string::npos) ++marked;
  }
  EXPECT_EQ(static_cast<std::size_t>(marked), records.size());
}

}  // namespace
}  // namespace rovane::test
