#include "tools/config_forms.h"

namespace rovane::tools {
namespace {

// In the order the reader tests them; alias lines are known by their first
// seven or eight characters.
constexpr Keyword kKeywords[] = {
    {"SUB: ", "SUB:", "SUB: <sub type> <host node> <directory> <area name> <Y|N>",
     "a WWIV sub and its echomail directory; the sub\n"
     "                                    type a number (with WWIV: 5 also a text of 7\n"
     "                                    letters and digits), the host node 1..32767,\n"
     "                                    the area name 39 characters, Y: posts go out"},
    {"IN_ALIA", "IN_ALIAS:", "IN_ALIAS: <name>=<replacement>",
     "import: a netmail addressee <name> becomes <replacement>"},
    {"OUT_ALIA", "OUT_ALIAS:", "OUT_ALIAS: <name>=<replacement>",
     "export: the sender text N<node> U<user> becomes <replacement>"},
    {"BANNER: ", "BANNER:", "BANNER: <text>", "appended to every imported message, 80 characters"},
    {"NODE: ", "NODE:", "NODE: <n>", "the gateway's own WWIV node, 1..32767"},
    {"FNODE: ", "FNODE:", "FNODE: <n>", "the gateway's FidoNet node"},
    {"FNET: ", "FNET:", "FNET: <n>", "the gateway's FidoNet net"},
    {"FZONE: ", "FZONE:", "FZONE: <n>", "the gateway's FidoNet zone"},
    {"LOCAL: ", "LOCAL:", "LOCAL: <n>", "the local board's WWIV node, 1..32767"},
    {"MAIL: ", "MAIL:", "MAIL: <directory>", "the netmail directory"},
    {"COORDINATOR: ", "COORDINATOR:", "COORDINATOR: <n>",
     "WWIV node of the weekly traffic report, 0..32767 (0: no report)"},
    {"NETWORK: ", "NETWORK:", "NETWORK: <name>", "network name, 10 characters"},
    {"NETID: ", "NETID:", "NETID: TOP|BOTTOM|OFF", "where exported mail gets its origin line"},
    {"WWIV: ", "WWIV:", "WWIV: 4|5", "the board's WWIV version"},
    {"FTS: ", "FTS:", "FTS: Y|N", "MSGID, PID, tear and origin lines on exported mail"},
    {"CHARSET: ", "CHARSET:", "CHARSET: <set>", "the board's character set (CP437 on WWIV)"},
    {"FIDO_CHARSET: ", "FIDO_CHARSET:", "FIDO_CHARSET: <set>",
     "the character set exported texts are written in"},
    {"SYNC: ", "SYNC:", "SYNC: Y|N", "N: nothing synced, faster; a power cut may lose mail"},
    {"LOGFILE: ", "LOGFILE:", "LOGFILE: <path>", "the run's log, appended to with time stamps"},
    {"LOGLEVEL: ", "LOGLEVEL:", "LOGLEVEL: 1|2|3",
     "what the log keeps: 1 errors, 2 also totals, 3 every line"},
};

// "  NODE: <n>    the gateway's ..."; a long form gets its meaning on a
// line of its own.
std::string FormLine(const Keyword& k) {
  constexpr std::size_t kColumn = 36;
  std::string line = "  ";
  line += k.form;
  if (line.size() < kColumn)
    line.resize(kColumn, ' ');
  else
    line += "\n" + std::string(kColumn, ' ');
  line += k.means;
  return line + "\n";
}

// The word a refused line begins with, up to and with its colon: "NODE:"
// for "NODE:7" or "  NODE: 7".
std::string_view LeadingWord(std::string_view upper) {
  const std::size_t start = upper.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  upper.remove_prefix(start);
  const std::size_t colon = upper.find(':');
  if (colon == std::string_view::npos) return upper.substr(0, upper.find(' '));
  return upper.substr(0, colon + 1);
}

}  // namespace

const Keyword* KeywordOf(std::string_view upper) {
  for (const Keyword& k : kKeywords) {
    if (upper.starts_with(k.prefix)) return &k;
  }
  return nullptr;
}

std::string Explain(std::string_view upper) {
  const bool indented = !upper.empty() && (upper[0] == ' ' || upper[0] == '\t');
  const std::string_view word = LeadingWord(upper);
  for (const Keyword& k : kKeywords) {
    if (word != k.name) continue;
    std::string why;
    if (indented)
      why = "the keyword must start in the first column";
    else if (!upper.starts_with(k.prefix))
      why = "one blank must follow the colon";
    else if (k.prefix.back() != ' ')
      why = "an alias line needs a \"=\" between name and replacement";
    else
      why = "the value does not fit the form";
    return why + "; the line reads:\n" + FormLine(k);
  }
  std::string all = indented ? "a line must not start with a blank; lines read:\n"
                             : "no keyword of that name; lines read:\n";
  for (const Keyword& k : kKeywords) all += FormLine(k);
  return all + "  ; <comment>\n";
}

}  // namespace rovane::tools
