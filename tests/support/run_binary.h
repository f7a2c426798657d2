// Runs the rovane binary and captures what it prints: the program as the
// tests build it (ROVANE_BINARY), with the test hooks that the shipped one
// (ROVANE_SHIPPED_BINARY) lacks, the fake clock above all.
#pragma once

#include <string>
#include <vector>

namespace rovane::test {

struct RunResult {
  int status = -1;     // exit status; -1 when a signal ended it
  int signal = 0;      // the signal that ended it, if any
  std::string output;  // standard output (the listing and every message)
  std::string errors;  // standard error (the system's reasons for failures)
};

// Runs `rovane args...` in `cwd` with TZ=UTC and ROVANE_FAKE_TIME=`now`
// (when `now` is not 0), so output and files are the same on every run.
RunResult RunRovane(const std::vector<std::string>& args, const std::string& cwd,
                    unsigned long now = 0);

// The same for any `binary`, with `env` (NAME=value words) set for it.
RunResult RunProgram(const std::string& binary, const std::vector<std::string>& env,
                     const std::vector<std::string>& args, const std::string& cwd,
                     unsigned long now = 0);

// Whether RunRovaneUnprivileged works here: as any user but root, and as
// root where setpriv is installed.
bool CanRunUnprivileged();

// RunRovane as a user whom permissions bind: as root, as the user nobody
// (65534), who is given the whole tree below `cwd` and a copy of the
// program in it.
RunResult RunRovaneUnprivileged(const std::vector<std::string>& args, const std::string& cwd,
                                unsigned long now = 0);

}  // namespace rovane::test
