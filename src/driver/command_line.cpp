/*
 * Turns the words of the command line into one CommandLine value. ParseCommandLine hands a tool's
 * word to ToolCommand; otherwise it takes the options, then the data directory and an optional
 * switch. Words that do not fit come back as Command::Usage, so the caller has a single kind of
 * error to handle.
 */
#include "driver/command_line.h"

#include "platform/ascii.h"
#include "platform/fs.h"

namespace rovane {
namespace {

// Options read before the mistake are kept, so --quiet and --log still hold for the run that
// prints the usage line.
CommandLine Usage(const RunOptions& options = {}) {
  return CommandLine{Command::Usage, options, {}};
}

// "/X", "/wf": the shape of a switch. Given where the data directory
// belongs, it is a switch without one, unless a directory has that name.
bool LooksLikeSwitch(const std::string& word) {
  // A slash and one or two letters: "/wf" fits, "/tmp" is already too long.
  if (word.size() < 2 || word.size() > 3 || word[0] != '/') return false;
  for (std::size_t i = 1; i < word.size(); ++i) {
    const char c = UpperAscii(word[i]);
    if (c < 'A' || c > 'Z') return false;
  }
  return !PathExists(word);
}

// An option that stands alone, or with its own words only.
CommandLine ToolCommand(const std::vector<std::string>& argv) {
  const std::string& opt = argv[1];
  const std::vector<std::string> rest(argv.begin() + 2, argv.end());
  if ((opt == "--help" || opt == "-h") && rest.empty()) return {Command::Help, {}, {}};
  if (opt == "--version" && rest.empty()) return {Command::Version, {}, {}};
  if (opt == "--check" && rest.size() == 1) return {Command::Check, {}, rest};
  if (opt == "--dump") {
    CommandLine c;
    c.command = Command::Dump;
    c.utf8 = !rest.empty() && rest[0] == "--utf8";
    c.args.assign(rest.begin() + (c.utf8 ? 1 : 0), rest.end());
    // "--dump --utf8" without a file leaves args empty and ends in Usage.
    if (!c.args.empty()) return c;
  }
  return Usage();
}

}  // namespace

std::string SwitchOf(const std::string& word) {
  const std::string up = UpperAscii(word);
  for (const char* sw : {"/WF", "/FW", "/W", "/F"}) {
    if (up == sw) return sw;
  }
  return {};
}

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return Usage();
  const std::string& first = argv[1];
  // A tool's word counts only in first place: after -q, "--check" ends the option loop and is
  // refused for its dash.
  if (first == "--help" || first == "-h" || first == "--version" || first == "--check" ||
      first == "--dump") {
    return ToolCommand(argv);
  }
  RunOptions options;
  std::size_t i = 1;
  for (; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    if (word == "--quiet" || word == "-q") {
      options.quiet = true;
    } else if (word == "--log") {
      if (i + 1 >= argv.size() || argv[i + 1].empty()) return Usage(options);
      options.log_file = argv[++i];
    } else if (word.starts_with("--log=") && word.size() > 6) {
      // A bare "--log=" is 6 characters long, so it ends the loop and is refused for its dash.
      options.log_file = word.substr(6);
    } else {
      break;
    }
  }
  const std::size_t left = argv.size() - i;
  if (left == 0 || left > 2) return Usage(options);
  const std::string& datapath = argv[i];
  if (datapath.empty() || datapath[0] == '-' || LooksLikeSwitch(datapath)) return Usage(options);
  if (left == 2 && SwitchOf(argv[i + 1]).empty()) return Usage(options);
  // The options drop out and the program's name goes in front: "rovane -q DATA /wf" gives {rovane,
  // DATA, /wf}, and the mode is chosen from that count of two or three.
  CommandLine c{Command::Run, options, {argv[0]}};
  c.args.insert(c.args.end(), argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
  return c;
}

}  // namespace rovane
