#include "support/run_binary.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace rovane::test {
namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace

RunResult RunRovane(const std::vector<std::string>& args, const std::string& cwd,
                    unsigned long now) {
  std::string cmd = "cd " + Quote(cwd) + " && TZ=UTC ";
  if (now != 0) cmd += "ROVANE_FAKE_TIME=" + std::to_string(now) + " ";
  cmd += Quote(ROVANE_BINARY);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace rovane::test
