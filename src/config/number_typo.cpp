/*
 * Finds digits that run straight into other text. ValueTypo makes the decision; the other two
 * checks cut the number out of a keyword's line or a SUB: line and pass it on.
 */
#include "config/number_typo.h"

#include <algorithm>

#include "config/config_values.h"
#include "formats/number.h"
#include "platform/ascii.h"
#include "platform/format.h"

namespace rovane {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::string> ValueTypo(std::string_view value) {
  const NumberSpan n = NumberIn(value);
  // The end test must come before value[n.end], which would otherwise read past the view.
  if (!n.digits || n.end == value.size() || IsBlank(value[n.end])) return std::nullopt;
  // The quoted text stops at the next blank: for "1O0 x" the number ends at 1 and the word at 3,
  // giving "O0".
  const std::size_t word_end = std::min(value.find_first_of(" \t", n.end), value.size());
  return Format("the number %s is followed directly by \"%s\"",
                std::string(value.substr(n.start, n.end - n.start)).c_str(),
                Visible(std::string(value.substr(n.end, word_end - n.end))).c_str());
}

std::optional<std::string> NumberValueTypo(std::string_view text, std::size_t at) {
  // substr throws when it starts past the end, so a short line is clamped to an empty value.
  return ValueTypo(TrimTrailingBlanks(text.substr(std::min(at, text.size()))));
}

std::optional<std::string> HostTypo(std::string_view text) {
  // Skips the five characters of "SUB: "; field 0 is then the sub type and field 1 the host node.
  const std::vector<std::string_view> f =
      Fields(text.substr(std::min<std::size_t>(5, text.size())));
  if (f.size() < 2) return std::nullopt;
  if (!ValueTypo(f[1])) return std::nullopt;
  return Format("the host node \"%s\" is no number", Visible(std::string(f[1])).c_str());
}

// The fields are views into `text`, which must outlive them. A run of blanks makes no empty field,
// and a tab does not split.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) break;
    const std::size_t end = std::min(text.find(' ', i), text.size());
    out.push_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace rovane
