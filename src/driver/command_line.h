// The command line: the sysop's options first, then a run's data directory
// and switch, or one of the tools.
//
//   rovane [--quiet | -q] [--log FILE] DATAPATH [/WF | /FW | /W | /F]
//   rovane --check DATAPATH
//   rovane --dump [--utf8] FILE...
//   rovane --help | -h | --version
//
// Switches are taken in any case. A first word that begins with "-" and is
// no option, a switch where the data directory belongs, a second word that
// is no switch, and anything more after an option's words are usage
// errors, each of which names the word that made it one.
#pragma once

#include <string>
#include <vector>

namespace rovane {

// What the options before a run's data directory ask of it.
struct RunOptions {
  bool quiet = false;    // --quiet, -q: only warnings and errors on standard output
  std::string log_file;  // --log FILE: the log, over FIDO.NET's LOGFILE:
};

enum class Command { Run, Check, Dump, Help, Version, Usage };

struct CommandLine {
  Command command = Command::Usage;
  RunOptions options;
  // Run: the program's name, the data directory and the switch as given;
  // Check: the data directory; Dump: the files.
  std::vector<std::string> args;
  bool utf8 = false;  // --dump --utf8: message texts shown decoded, in UTF-8
  // Usage: what was wrong, naming the word ("unknown option \"-v\"").
  std::string wrong;
};

CommandLine ParseCommandLine(const std::vector<std::string>& argv);

// What is wrong with a run's words `args` (the program's name, the data
// directory, the switch) that are no run; empty when they are one.
std::string WrongRunWords(const std::vector<std::string>& args);

// What a run does: its passes and their order; Usage for words that are
// no run.
enum class Mode { Usage, ImportExport, ExportImport, ImportOnly, ExportOnly };

// The mode the switch `word` names in any case (/WF, /FW, /W, /F); Usage
// when it names none.
Mode SwitchMode(const std::string& word);

// The mode of a run's words `args` (the program's name, the data
// directory, the switch): ImportExport without a switch.
Mode ModeOf(const std::vector<std::string>& args);

}  // namespace rovane
