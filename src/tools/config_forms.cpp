/*
 * Turns a refused line into a reason and the form it should have. The line's leading word,
 * upper-cased, is looked up in the keyword table; a match runs through a chain of tests for the
 * reason and shows that one form, while no match lists the whole table.
 */
#include "tools/config_forms.h"

#include "config/lenient_lines.h"
#include "platform/ascii.h"

namespace rovane::tools {
namespace {

// "  NODE: <n>    the gateway's ..."; a long form gets its meaning on a
// line of its own.
std::string FormLine(const ConfigKeyword& k) {
  // Meanings start after 36 characters. A form that fills them with its two blanks of indent would
  // touch its meaning, so the meaning moves to the next line.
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
  // Without a colon the first word comes back bare: "NODE 7" gives "NODE", which does not equal
  // the name "NODE:".
  if (colon == std::string_view::npos) return upper.substr(0, upper.find(' '));
  return upper.substr(0, colon + 1);
}

}  // namespace

std::string Explain(std::string_view line) {
  const std::string upper_line = UpperAscii(std::string(line));
  const std::string_view upper = upper_line;
  const bool indented = !upper.empty() && (upper[0] == ' ' || upper[0] == '\t');
  const std::string_view word = LeadingWord(upper);
  for (const ConfigKeyword& k : ConfigKeywords()) {
    if (word != k.name) continue;
    std::string why;
    // The first test that fits gives the reason, so the general one comes last.
    if (indented)
      why = "the keyword must start in the first column";
    else if (!upper.starts_with(k.prefix))
      why = "one blank must follow the colon";
    else if (k.prefix.back() != ' ')
      why = "an alias line needs a \"=\" between name and replacement";
    else if (const auto typo = NumberTypo(line))
      why = *typo + ": a number typed wrong is refused, so that no mail goes out under it";
    else
      why = "the value does not fit the form";
    return why + "; the line reads:\n" + FormLine(k);
  }
  std::string all = indented ? "a line must not start with a blank; lines read:\n"
                             : "no keyword of that name; lines read:\n";
  for (const ConfigKeyword& k : ConfigKeywords()) all += FormLine(k);
  return all + "  ; <comment>\n";
}

}  // namespace rovane::tools
