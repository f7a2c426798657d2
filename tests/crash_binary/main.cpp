// The program with crash points: ROVANE_CRASH_AT=<n> kills it with SIGKILL
// right before its nth file-system operation. A run that gets to its end
// says on standard error how many operations it made, so a test can try
// every point of a run.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/crash_point.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (const char* at = std::getenv("ROVANE_CRASH_AT")) rovane::crash::Arm(std::atol(at));
  std::vector<std::string> args(argv, argv + argc);
  rovane::RunState rs;
  int status = rovane::RunMain(rs, args);
  std::cout.flush();
  std::cerr << "crash points: " << rovane::crash::Count() << '\n';
  return status;
}
