/*
 * Sorts the program's words into a tool, a run or a usage error that carries its explanation as
 * text; nothing is printed here. ParseCommandLine goes by the first word: a tool's name leads to
 * ToolCommand, anything else is read as options, then the data directory, then at most one switch.
 * ModeOf and WrongRunWords judge a run's words once the options are gone, with the program's name
 * still in front.
 */
#include "driver/command_line.h"

#include "platform/ascii.h"
#include "platform/exists.h"
#include "platform/format.h"

namespace rovane {
namespace {

// The command stays at its default, Command::Usage. Options read before the faulty word travel
// with the error, so they are not lost.
CommandLine Usage(std::string wrong, const RunOptions& options = {}) {
  CommandLine c;
  c.options = options;
  c.wrong = std::move(wrong);
  return c;
}

CommandLine Tool(Command command, std::vector<std::string> args) {
  CommandLine c;
  c.command = command;
  c.args = std::move(args);
  return c;
}

std::string Quoted(const std::string& word) { return "\"" + word + "\""; }

std::string Extra(const std::string& word, const std::string& after) {
  return Format("%s after %s is one word too many", Quoted(word).c_str(), after.c_str());
}

// "/X", "/wf": the shape of a switch. Given where the data directory
// belongs, it is a switch without one, unless a directory has that name.
bool LooksLikeSwitch(const std::string& word) {
  // A slash and one or two letters: "/wf" has the shape, "/" and "/bbs" do not.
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
  // The caller has checked that argv[1] exists, so `rest` is at worst empty.
  const std::vector<std::string> rest(argv.begin() + 2, argv.end());
  if (opt == "--help" || opt == "-h" || opt == "--version") {
    if (rest.empty()) return Tool(opt == "--version" ? Command::Version : Command::Help, {});
    return Usage(Extra(rest[0], opt));
  }
  if (opt == "--check") {
    if (rest.size() == 1) return Tool(Command::Check, rest);
    return Usage(rest.empty() ? "--check needs the data directory" : Extra(rest[1], rest[0]));
  }
  // Only --dump gets this far, as the other tool words have returned above. For "--utf8 a b" the
  // flag is set and args holds a and b; a --utf8 that comes later is taken for a file.
  CommandLine c;
  c.command = Command::Dump;
  c.utf8 = !rest.empty() && rest[0] == "--utf8";
  c.args.assign(rest.begin() + (c.utf8 ? 1 : 0), rest.end());
  if (!c.args.empty()) return c;
  return Usage(Format("%s needs a file to show", c.utf8 ? "--dump --utf8" : "--dump"));
}

// What is wrong with the data directory word `datapath`; empty: nothing.
std::string WrongDataPath(const std::string& datapath) {
  if (datapath.empty()) return "the data directory is an empty word";
  if (datapath[0] == '-') return "unknown option " + Quoted(datapath);
  if (LooksLikeSwitch(datapath)) {
    return Quoted(datapath) + " is a switch where the data directory belongs";
  }
  return {};
}

std::string NoSwitch(const std::string& word) {
  // An option in the switch's place, as in "DIR --quiet", is told where it belongs rather than
  // called a bad switch.
  if (word.starts_with("-")) return Quoted(word) + ": options go before the data directory";
  return Quoted(word) + " is no switch (/WF, /FW, /W or /F)";
}

}  // namespace

Mode SwitchMode(const std::string& word) {
  struct Switch {
    const char* word;
    Mode mode;
  };
  static constexpr Switch kSwitches[] = {{"/WF", Mode::ImportExport},
                                         {"/FW", Mode::ExportImport},
                                         {"/W", Mode::ImportOnly},
                                         {"/F", Mode::ExportOnly}};
  const std::string up = UpperAscii(word);
  for (const Switch& sw : kSwitches) {
    if (up == sw.word) return sw.mode;
  }
  return Mode::Usage;
}

Mode ModeOf(const std::vector<std::string>& args) {
  // The program's name counts as a word, so two words are a directory without a switch.
  if (args.size() == 2) return Mode::ImportExport;
  if (args.size() != 3) return Mode::Usage;
  return SwitchMode(args[2]);
}

std::string WrongRunWords(const std::vector<std::string>& args) {
  if (args.size() < 2) return "no data directory given";
  if (args.size() > 3) return Extra(args[3], args[2]);
  if (args.size() == 3 && SwitchMode(args[2]) == Mode::Usage) return NoSwitch(args[2]);
  return {};
}

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return Usage("no data directory given");
  const std::string& first = argv[1];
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
      if (i + 1 >= argv.size() || argv[i + 1].empty()) {
        return Usage("--log needs the log file's name", options);
      }
      // The file's name is consumed here too, so the loop does not take it for the data directory.
      // A later --log replaces an earlier one.
      options.log_file = argv[++i];
    } else if (word.starts_with("--log=") && word.size() > 6) {
      options.log_file = word.substr(6);
    } else {
      // The first word that is no option ends the loop. "-v", or "--log=" with no name after its
      // six characters, stops here as well, and WrongDataPath then reports it as an unknown
      // option.
      break;
    }
  }
  const std::size_t left = argv.size() - i;
  if (left == 0) return Usage("no data directory given", options);
  const std::string& datapath = argv[i];
  if (std::string wrong = WrongDataPath(datapath); !wrong.empty()) {
    return Usage(std::move(wrong), options);
  }
  // For "DIR /WF x" `left` is 3, and the message names x as the word too many after /WF.
  if (left > 2) return Usage(Extra(argv[i + 2], argv[i + 1]), options);
  if (left == 2 && SwitchMode(argv[i + 1]) == Mode::Usage) {
    return Usage(NoSwitch(argv[i + 1]), options);
  }
  // Leaves the layout ModeOf counts on: program, directory and perhaps the switch, with the
  // options cut out from between.
  CommandLine c = Tool(Command::Run, {argv[0]});
  c.options = options;
  c.args.insert(c.args.end(), argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
  return c;
}

}  // namespace rovane
