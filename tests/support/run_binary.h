// Runs the real rovane binary and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace rovane::test {

struct RunResult {
  int status = -1;     // exit status
  std::string output;  // standard output and standard error together
};

// Runs `rovane args...` in `cwd` with TZ=UTC and ROVANE_FAKE_TIME=`now`
// (when `now` is not 0), so output and files are the same on every run.
RunResult RunRovane(const std::vector<std::string>& args, const std::string& cwd,
                    unsigned long now = 0);

}  // namespace rovane::test
