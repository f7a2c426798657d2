// Running a whole program for a timing: its own process, started in a
// given folder, its output thrown away.
#pragma once

#include <string>
#include <vector>

namespace rovane::bench {

// Runs argv[0] (looked up in PATH when it has no "/") in `cwd` with both
// output streams on /dev/null, and waits for it. Its exit status, or -1
// when it could not be started or did not exit normally.
int RunProcess(const std::vector<std::string>& argv, const std::string& cwd);

// Writes every dirty page out, so that the write-back of a setup just
// copied does not fall into the next timing.
void SyncDisks();

int ProcessId();

}  // namespace rovane::bench
