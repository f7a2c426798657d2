/*
 * Forks and execs a command, reaps it with wait4, and turns two clock readings and the child's
 * resource usage into a Timing.
 */
#include "process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace rovane::bench {
namespace {

double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

}  // namespace

Timing RunTimed(const std::vector<std::string>& argv, const std::string& cwd) {
  // Built before the fork, so the child allocates nothing; the pointers borrow argv's strings, and
  // execvp needs the closing null.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  Timing t;
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = fork();
  if (pid < 0) return t;
  if (pid == 0) {
    // A failed redirect, chdir or exec ends the child with 127, which the parent sees as an
    // ordinary exit status.
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
        chdir(cwd.c_str()) != 0)
      _exit(127);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  // A signal can interrupt the wait, so EINTR retries; wait4 reports this child's usage, not a sum
  // over earlier runs.
  while (wait4(pid, &status, 0, &use) < 0) {
    if (errno != EINTR) return t;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  t.wall = Seconds(end) - Seconds(start);
  t.user = Seconds(use.ru_utime);
  t.sys = Seconds(use.ru_stime);
  t.peak_mb = static_cast<double>(use.ru_maxrss) / 1024;  // Linux counts it in KiB
  return t;
}

int RunProcess(const std::vector<std::string>& argv, const std::string& cwd) {
  return RunTimed(argv, cwd).status;
}

void SyncDisks() { sync(); }

int ProcessId() { return static_cast<int>(getpid()); }

}  // namespace rovane::bench
