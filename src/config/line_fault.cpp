/*
 * Turns a line the reader has refused into one sentence for the sysop, without printing or storing
 * anything. LineFault tries the causes in turn: a blank in the first column, a known keyword whose
 * value is wrong, then a first word that nearly forms a keyword. The keyword found supplies the
 * form shown in the message, and text is quoted as written although lookups use upper case.
 */
#include "config/line_fault.h"

#include <optional>

#include "config/config_keywords.h"
#include "config/lenient_lines.h"
#include "platform/ascii.h"
#include "platform/format.h"

namespace rovane {
namespace {

const ConfigKeyword* KeywordNamed(std::string_view upper_name) {
  for (const ConfigKeyword& k : ConfigKeywords()) {
    if (k.name == upper_name) return &k;
  }
  return nullptr;
}

// "NODE: <n>", with what it means when that fits on the line.
std::string FormOf(const ConfigKeyword& k) {
  std::string form(k.form);
  // A meaning of several lines is left out, so that the message stays on one line.
  if (k.means.find('\n') == std::string_view::npos) form += ", " + std::string(k.means);
  return form;
}

std::string Quoted(std::string_view text) { return "\"" + Visible(text) + "\""; }

// A line that starts with a known keyword: what is wrong with its value.
std::string ValueFault(std::string_view text, const ConfigKeyword& k) {
  // The number typo is asked for first because it names the exact characters; the later answers
  // only show the expected form.
  if (const std::optional<std::string> typo = NumberTypo(text)) {
    return Format("%s: %s (%s)", Quoted(text).c_str(), typo->c_str(), FormOf(k).c_str());
  }
  // A prefix that does not end in a blank marks an alias keyword, whose name follows directly.
  // back() needs a prefix that is not empty.
  if (k.prefix.back() != ' ') {
    return Format("%s: no \"=\" between the name and its replacement (%s)", Quoted(text).c_str(),
                  FormOf(k).c_str());
  }
  return Format("%s does not fit %s", Quoted(text).c_str(), FormOf(k).c_str());
}

}  // namespace

std::string LineFault(std::string_view text) {
  const std::string upper = UpperAscii(std::string(text));
  if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) {
    return Quoted(text) + ": a line starts with its keyword in the first column";
  }
  if (const ConfigKeyword* k = KeywordOf(upper)) return ValueFault(text, *k);
  // The first word, up to a colon or a blank.
  const std::size_t colon = upper.find(':');
  const std::size_t blank = upper.find_first_of(" \t");
  // npos is the largest value, so a colon with no blank after it passes too. "SYSOPP: x" has its
  // colon at 6 and its blank at 7, and "SYSOPP" is reported.
  if (colon != std::string::npos && colon < blank) {
    // The names in the table end in their colon, hence colon + 1.
    if (const ConfigKeyword* k = KeywordNamed(std::string_view(upper).substr(0, colon + 1))) {
      return Format("%s: one blank follows the colon (%s)", Quoted(text).c_str(),
                    FormOf(*k).c_str());
    }
    return "unknown keyword " + Quoted(text.substr(0, colon));
  }
  // Without a blank the whole text is the word; "FNET 100" gives "FNET", looked up as "FNET:".
  const std::string_view word = text.substr(0, std::min(blank, text.size()));
  if (const ConfigKeyword* k = KeywordNamed(UpperAscii(std::string(word)) + ":")) {
    return Format("%s: a colon follows %s (%s)", Quoted(text).c_str(), Visible(word).c_str(),
                  FormOf(*k).c_str());
  }
  return "unknown keyword " + Quoted(word);
}

}  // namespace rovane
