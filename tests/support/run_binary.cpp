/*
 * Runs a program through the shell and gathers its exit status or signal, its output and its
 * errors. Output is drained from a pipe while errors go to a temporary file, so reading one cannot
 * stall on the other. The unprivileged run, when started by root, gives the working tree to
 * another user and has setpriv switch to it, through the same runner.
 */
#include "support/run_binary.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace rovane::test {
namespace {

// Wraps s in single quotes for the shell. A quote inside closes the string, adds an escaped quote
// and reopens it: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace

RunResult RunProgram(const std::string& binary, const std::vector<std::string>& env,
                     const std::vector<std::string>& args, const std::string& cwd,
                     unsigned long now) {
  // mkstemp rewrites the X's in place, so this must be a writable array. The shell reopens the
  // file by name.
  char err_name[] = "/tmp/rovane-stderr-XXXXXX";
  const int fd = mkstemp(err_name);
  if (fd >= 0) close(fd);
  // With exec the program takes over the shell's process, so a fatal signal can reach pclose as a
  // signal.
  std::string cmd = "cd " + Quote(cwd) + " && exec env TZ=UTC ";
  if (now != 0) cmd += "ROVANE_FAKE_TIME=" + std::to_string(now) + " ";
  for (const std::string& e : env) cmd += Quote(e) + " ";
  cmd += Quote(binary);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " 2>" + Quote(err_name);
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (p) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = pclose(p);
    if (WIFEXITED(st)) {
      // 139 becomes signal 11 and, below, status -1; 255 is outside the range and stays an exit
      // status.
      r.status = WEXITSTATUS(st);
      // The shell reports a child killed by a signal as 128 + the signal.
      if (r.status > 128 && r.status < 128 + 65) r.signal = r.status - 128;
    } else if (WIFSIGNALED(st)) {
      r.signal = WTERMSIG(st);
    }
    if (r.signal != 0) r.status = -1;
  }
  if (fd >= 0) {
    r.errors = ReadFile(err_name);
    std::remove(err_name);
  }
  return r;
}

RunResult RunRovane(const std::vector<std::string>& args, const std::string& cwd,
                    unsigned long now) {
  return RunProgram(ROVANE_BINARY, {}, args, cwd, now);
}

namespace {
constexpr unsigned kNobody = 65534;
}  // namespace

bool CanRunUnprivileged() {
  return ::geteuid() != 0 || std::system("setpriv --version >/dev/null 2>&1") == 0;
}

RunResult RunRovaneUnprivileged(const std::vector<std::string>& args, const std::string& cwd,
                                unsigned long now) {
  if (::geteuid() != 0) return RunRovane(args, cwd, now);
  namespace fs = std::filesystem;
  const std::string binary = cwd + "/rovane-as-nobody";
  std::error_code ec;
  // Copied before the walk below, so that the copy changes owner with the rest.
  fs::copy_file(ROVANE_BINARY, binary, fs::copy_options::overwrite_existing, ec);
  if (ec) ADD_FAILURE() << "cannot copy " << ROVANE_BINARY << ": " << ec.message();
  if (::chown(cwd.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "cannot chown " << cwd;
  for (const auto& e : fs::recursive_directory_iterator(cwd)) {
    if (::lchown(e.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "cannot chown " << e.path();
  }
  std::vector<std::string> all = {"--reuid=" + std::to_string(kNobody),
                                  "--regid=" + std::to_string(kNobody), "--clear-groups", binary};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("setpriv", {}, all, cwd, now);
}

}  // namespace rovane::test
