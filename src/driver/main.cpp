#include <iostream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/out_stream.h"
#include "platform/result.h"
#include "tools/check.h"
#include "tools/dump.h"
#include "tools/help.h"

namespace {

int RunTool(rovane::RunState& rs, const rovane::CommandLine& c, const std::string& program) {
  switch (c.command) {
    case rovane::Command::Help:
      rovane::tools::PrintHelp(std::cout, program, rovane::kVersion);
      return 0;
    case rovane::Command::Version:
      rovane::tools::PrintVersion(std::cout, rovane::kVersion);
      return 0;
    case rovane::Command::Check:
      return rovane::tools::RunCheck(rs, c.args[0]);
    case rovane::Command::Dump: return rovane::tools::RunDump(rs.listing, c.args, c.utf8);
    case rovane::Command::Run:
    case rovane::Command::Usage:
      break;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A failure to write the output is said with the system's reason.
  rovane::KeepOutputReasons(std::cout);
  const std::vector<std::string> args(argv, argv + argc);
  const std::string program = args.empty() ? "rovane" : args[0];
  const rovane::CommandLine c = rovane::ParseCommandLine(args);
  // The one run state of this process, a run's or a tool's.
  rovane::RunState rs;
  rs.listing.out = &std::cout;
  rs.listing.err = &std::cerr;
  if (c.command != rovane::Command::Run && c.command != rovane::Command::Usage) {
    const int status = RunTool(rs, c, program);
    // What a tool prints is all it does: output that did not reach its
    // file (a full disk) is a failure.
    if (!std::cout.flush()) {
      if (const int reason = rovane::OutputFailure(std::cout); reason != 0) {
        std::cerr << "rovane: standard output: " << rovane::ReasonText(reason) << "\n";
      }
      std::cerr << program << ": the output could not be written\n";
      return 1;
    }
    return status;
  }
  // A wrong command line is a run without a data directory: the banner,
  // then the usage line.
  const std::vector<std::string> run_args =
      c.command == rovane::Command::Run ? c.args : std::vector<std::string>{program};
  // A listing that could not be written is RunMain's to say and log.
  return rovane::RunMain(rs, run_args, c.options, c.wrong);
}
