#include <iostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "tools/check.h"
#include "tools/dump.h"
#include "tools/help.h"

namespace {

// The sysop's options come first on the command line; a run's command
// line (a data directory and a switch) goes to RunMain as it always has.
bool IsOption(const std::string& arg) { return arg == "-h" || arg.starts_with("--"); }

int RunOption(const std::vector<std::string>& args) {
  const std::string& opt = args[1];
  const std::string& program = args[0];
  if (opt == "--help" || opt == "-h") {
    rovane::tools::PrintHelp(std::cout, program, rovane::kVersion);
    return 0;
  }
  if (opt == "--version") {
    rovane::tools::PrintVersion(std::cout, rovane::kVersion);
    return 0;
  }
  if (opt == "--check" && args.size() == 3)
    return rovane::tools::RunCheck(std::cout, std::cerr, args[2]);
  if (opt == "--dump" && args.size() >= 3) {
    return rovane::tools::RunDump(std::cout, std::cerr, {args.begin() + 2, args.end()});
  }
  // Anything else is a wrong command line: the usage line, as for a run's.
  rovane::RunState rs;
  rs.out = &std::cout;
  const int status = rovane::RunMain(rs, {program});
  std::cout << "See " << program << " --help for every option.\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv, argv + argc);
  if (args.size() >= 2 && IsOption(args[1])) {
    const int status = RunOption(args);
    // What an option prints is all it does: output that did not reach its
    // file (a full disk) is a failure.
    if (!std::cout.flush()) {
      std::cerr << args[0] << ": the output could not be written\n";
      return 1;
    }
    return status;
  }
  rovane::RunState rs;
  rs.out = &std::cout;
  int status = rovane::RunMain(rs, args);
  std::cout.flush();
  return status;
}
