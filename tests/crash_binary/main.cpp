// The program with crash points: ROVANE_CRASH_AT=<n> kills it with SIGKILL
// right before its nth file-system operation. With ROVANE_POWER_CUT=drop
// or =torn the platform keeps its model of what is durable, and the disk
// is first made what a power cut at that point would leave (unsynced
// writes dropped, or torn at a sector boundary). ROVANE_SYNC_BATCH=<n>
// makes the passes' batches smaller. ROVANE_CUT_AT_END=1 with
// ROVANE_POWER_CUT cuts the power as soon as the run has ended, before
// anything more is synced; ROVANE_CRASH_AT=end does the same after the
// count below is said (and only kills where there is no model).
// ROVANE_FAIL=<op>:<n> fails the nth operation of that kind
// (platform/fault.h: write, rename, create, flush, open, sync, list). A
// run that gets to its end says on standard error how many operations it
// made, so a test can try every point of a run.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/power_cut.h"
#include "platform/sync.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const char* at = std::getenv("ROVANE_CRASH_AT");
  const bool at_end = at && std::strcmp(at, "end") == 0;
  if (at && !at_end) rovane::crash::Arm(std::atol(at));
  if (const char* cut = std::getenv("ROVANE_POWER_CUT")) {
    const auto kind = std::string(cut) == "torn" ? rovane::power::CutKind::Torn
                                                 : rovane::power::CutKind::Dropped;
    rovane::power::Enable(kind, at ? std::strtoul(at, nullptr, 10) : 0);
    rovane::crash::BeforeKill(rovane::power::CutNow);
  }
  if (const char* batch = std::getenv("ROVANE_SYNC_BATCH")) {
    rovane::SetSyncBatch(static_cast<unsigned>(std::atoi(batch)));
  }
  if (const char* fail = std::getenv("ROVANE_FAIL")) {
    static const char* const kOps[] = {"write", "rename", "create", "flush",
                                       "open",  "sync",   "list"};
    const char* colon = std::strchr(fail, ':');
    for (int op = 0; colon && op < 7; ++op) {
      if (std::strncmp(fail, kOps[op], static_cast<std::size_t>(colon - fail)) == 0) {
        rovane::fault::FailNth(static_cast<rovane::fault::Op>(op), std::atoi(colon + 1));
      }
    }
  }
  std::vector<std::string> args(argv, argv + argc);
  rovane::RunState rs;
  int status = rovane::RunMain(rs, args);
  std::cout.flush();
  if (std::getenv("ROVANE_POWER_CUT") && std::getenv("ROVANE_CUT_AT_END")) {
    rovane::power::CutNow();
    std::raise(SIGKILL);
  }
  std::cerr << "crash points: " << rovane::crash::Count() << '\n';
  if (at_end) {
    if (std::getenv("ROVANE_POWER_CUT")) rovane::power::CutNow();
    std::cerr.flush();
    std::raise(SIGKILL);
  }
  return status;
}
