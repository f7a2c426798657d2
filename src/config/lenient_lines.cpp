/*
 * Reads a line again by the lenient rules and words a message when part of a number or of a SUB:
 * line goes unread. LenientReadings sends SUB: lines to a split into fields and lines of a keyword
 * marked as a number to a digit scan; other lines yield nothing. Both ways judge the number with
 * NumberTypo, then call NumberEnd again to quote the part that counts. The run state is not
 * touched: the texts go back to the caller.
 */
#include "config/lenient_lines.h"

#include <algorithm>
#include <vector>

#include "config/config_keywords.h"
#include "config/config_values.h"
#include "platform/ascii.h"
#include "platform/format.h"

namespace rovane {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where atol stops reading `value`: past leading blanks, a sign and the
// digits; `digits` tells whether there were any.
std::size_t NumberEnd(std::string_view value, bool& digits) {
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  const std::size_t first = i;
  while (i < value.size() && IsDigit(value[i])) ++i;
  // A sign alone is no number: "-" ends at 1 with digits false.
  digits = i > first;
  return i;
}

// "the text after the number, "O0", is not read" and the like, or nothing
// when `value` is one whole number.
std::optional<std::string> NumberTypo(std::string_view value) {
  bool digits = false;
  const std::size_t end = NumberEnd(value, digits);
  // Tested before the end: an empty value also stops at its own size and would otherwise pass as a
  // whole number.
  if (!digits) return "it is no number, which reads as 0";
  if (end == value.size()) return std::nullopt;
  return Format("the text after the number, \"%s\", is not read",
                Visible(std::string(value.substr(end))).c_str());
}

// The fields are views into `text`, so it must outlive them. A run of blanks separates like a
// single one, so no field is empty.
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

std::vector<std::string> SubLineTypos(std::string_view text) {
  std::vector<std::string> out;
  // The 5 skips "SUB: ", which the caller has matched, so f[0] is the first field after the
  // keyword and f[1] the host node.
  const std::vector<std::string_view> f = Fields(text.substr(5));
  if (f.size() >= 2) {
    if (auto typo = NumberTypo(f[1])) {
      bool digits = false;
      const std::size_t end = NumberEnd(f[1], digits);
      const std::string read = digits ? std::string(f[1].substr(0, end)) : "0";
      out.push_back(Format("the host node \"%s\" reads as %s (%s)",
                           Visible(std::string(f[1])).c_str(), read.c_str(), typo->c_str()));
    }
  }
  // Past this test f[4] exists and, as no field is empty, has a first character to show.
  if (f.size() <= 5) return out;
  out.push_back(Format("%zu fields where a SUB: line has 5: it is split at every blank, so the run "
                "reads directory \"%s\", area \"%s\", export flag \"%c\" and nothing after; a "
                "directory or area name cannot hold a blank",
                f.size(), Visible(std::string(f[2])).c_str(), Visible(std::string(f[3])).c_str(),
                f[4][0]));
  return out;
}

}  // namespace

std::vector<std::string> LenientReadings(std::string_view text) {
  const std::string upper = UpperAscii(std::string(text));
  if (upper.starts_with("SUB: ")) return SubLineTypos(text);
  const ConfigKeyword* k = KeywordOf(upper);
  if (!k || !k->number) return {};
  // Blanks at the end are no typo, so they go before the number is judged.
  const std::string_view value = TrimTrailingBlanks(text.substr(k->prefix.size()));
  const auto typo = NumberTypo(value);
  if (!typo) return {};
  bool digits = false;
  const std::size_t end = NumberEnd(value, digits);
  // Leading blanks are left out of the quoted number: for " 1O0" start is 1 and end 2, which gives
  // "1". The min covers a value with nothing but blanks, where the search finds no position.
  const std::size_t start = std::min(value.find_first_not_of(" \t"), end);
  const std::string read = digits ? std::string(value.substr(start, end - start)) : "0";
  return {Format("\"%s\" reads as %s%s (%s)", Visible(std::string(text)).c_str(),
                 std::string(k->prefix).c_str(), read.c_str(), typo->c_str())};
}

}  // namespace rovane
