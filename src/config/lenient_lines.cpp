#include "config/lenient_lines.h"

#include <algorithm>
#include <vector>

#include "config/config_keywords.h"
#include "config/config_values.h"
#include "config/number_typo.h"
#include "formats/number.h"
#include "platform/ascii.h"
#include "platform/format.h"

namespace rovane {
namespace {

// The text after a number and a blank, "the text after the number, ...,
// is not read", or the like; nothing when `value` is one whole number.
std::optional<std::string> TextAfter(std::string_view value) {
  const NumberSpan n = NumberIn(value);
  if (!n.digits) return "it is no number, which reads as 0";
  if (n.end == value.size()) return std::nullopt;
  return Format("the text after the number, \"%s\", is not read",
                Visible(std::string(value.substr(n.end))).c_str());
}

std::vector<std::string> SubLineReadings(std::string_view text) {
  const std::vector<std::string_view> f = Fields(text.substr(5));
  if (f.size() <= 5) return {};
  return {Format(
      "%zu fields where a SUB: line has 5: it is split at every blank, so the run "
      "reads directory \"%s\", area \"%s\", export flag \"%c\" and nothing after; a "
      "directory or area name cannot hold a blank",
      f.size(), Visible(std::string(f[2])).c_str(), Visible(std::string(f[3])).c_str(), f[4][0])};
}

// The value of a number keyword's line, without its trailing blanks; null
// for a line of no such keyword.
const ConfigKeyword* NumberKeyword(std::string_view text, std::string_view& value) {
  const ConfigKeyword* k = KeywordOf(UpperAscii(std::string(text)));
  if (!k || !k->number) return nullptr;
  value = TrimTrailingBlanks(text.substr(k->prefix.size()));
  return k;
}

}  // namespace

std::optional<std::string> NumberTypo(std::string_view text) {
  if (UpperAscii(std::string(text.substr(0, 5))) == "SUB: ") return HostTypo(text);
  std::string_view value;
  const ConfigKeyword* k = NumberKeyword(text, value);
  if (!k) return std::nullopt;
  return NumberValueTypo(text, k->prefix.size());
}

std::vector<std::string> LenientReadings(std::string_view text) {
  if (UpperAscii(std::string(text.substr(0, 5))) == "SUB: ") return SubLineReadings(text);
  std::string_view value;
  const ConfigKeyword* k = NumberKeyword(text, value);
  if (!k || ValueTypo(value)) return {};
  const auto after = TextAfter(value);
  if (!after) return {};
  const NumberSpan n = NumberIn(value);
  const std::string read =
      n.digits ? std::string(value.substr(n.start, n.end - n.start)) : std::string("0");
  return {Format("\"%s\" reads as %s%s (%s)", Visible(std::string(text)).c_str(),
                 std::string(k->prefix).c_str(), read.c_str(), after->c_str())};
}

}  // namespace rovane
