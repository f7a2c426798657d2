// Running a whole program for a timing: its own process, started in a
// given folder, its output thrown away, timed from before the fork to
// after it was reaped.
#pragma once

#include <string>
#include <vector>

namespace rovane::bench {

struct Timing {
  int status = -1;   // exit status; -1 when it could not start or did not exit
  double wall = 0;   // seconds, monotonic clock
  double user = 0;   // the child's own accounting
  double sys = 0;
  double peak_mb = 0;  // its largest resident set (of it, or of a child it waited for)
};

// Runs argv[0] (looked up in PATH when it has no "/") in `cwd` with both
// output streams on /dev/null, and waits for it.
Timing RunTimed(const std::vector<std::string>& argv, const std::string& cwd);
int RunProcess(const std::vector<std::string>& argv, const std::string& cwd);

// Writes every dirty page out, so that the write-back of a setup just
// copied does not fall into the next timing.
void SyncDisks();

int ProcessId();

}  // namespace rovane::bench
