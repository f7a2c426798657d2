/*
 * Cuts values out of keyword lines by position and prefix, without touching the run state; the
 * results own their text, except that of TrimTrailingBlanks, a view into its argument.
 */
#include "config/config_values.h"

#include <algorithm>

#include "config/config_text.h"

namespace rovane {

std::string CutBanner(std::string_view text) {
  std::size_t i = 0, counted = 0;
  while (i < text.size() && counted < kBannerCountMax) {
    if (text[i] == '\x03') {
      // A byte 3 at the very end has no byte after it; the min keeps i within the text.
      i = std::min(text.size(), i + 2);
    } else {
      ++counted;
      ++i;
    }
  }
  return std::string(text.substr(0, i));
}

std::int16_t NetIdFlag(std::string_view upper_value, std::int16_t current) {
  if (upper_value.starts_with("TOP")) return 1;
  if (upper_value.starts_with("BOTTOM")) return 2;
  if (upper_value.starts_with("OFF")) return 0;
  return current;
}

std::string LogFileValue(std::string_view text) {
  return std::string(TrimTrailingBlanks(WithoutLineEnd(text)));
}

std::optional<int> LogLevelValue(std::string_view upper_value) {
  // The line feed goes first, as blanks before it are not at the end until then: "2 \n" gives 2,
  // while "12" gives nothing.
  const std::string_view v = TrimTrailingBlanks(WithoutLineEnd(upper_value));
  if (v.size() != 1 || v[0] < '1' || v[0] > '3') return std::nullopt;
  return v[0] - '0';
}

std::string NetworkName(std::string_view text) {
  return std::string(WithoutLineEnd(text).substr(0, kNetStringMax));
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  std::size_t n = text.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view{} : text.substr(0, n + 1);
}

std::optional<AliasPair> SplitAliasLine(std::string_view line, std::string_view upper,
                                        std::size_t name_start) {
  // A start of 0 would wrap in the subtraction below, and equal lengths let one index serve both
  // copies. In "X: AB=Cd\n" with name_start 3, eq is 5, the name "AB" and the alias "Cd".
  if (name_start == 0 || line.size() != upper.size()) return std::nullopt;
  std::size_t eq = upper.find('=', name_start - 1);
  if (eq == std::string_view::npos) return std::nullopt;
  AliasPair pair;
  // An "=" right on the blank leaves the name empty.
  if (eq > name_start) pair.name = upper.substr(name_start, eq - name_start);
  pair.alias = WithoutLineEnd(line.substr(eq + 1));
  return pair;
}

}  // namespace rovane
