/*
 * Checks the value of a character set line and writes the Config member only after the last check,
 * so a refused line leaves the earlier set in place.
 */
#include "config/charset_keywords.h"

#include "config/config_text.h"
#include "config/config_values.h"
#include "formats/charset.h"

namespace rovane {

bool TakeCharset(RunState& rs, ConfigReading& r, std::string_view upper_value,
                 std::string Config::*set) {
  const std::string_view value = TrimTrailingBlanks(WithoutLineEnd(upper_value));
  // A blank left inside means a second word, as in "CP437 X"; this refusal prints no warning here,
  // unlike the two below.
  if (value.empty() || value.find(' ') != std::string_view::npos) return false;
  if (!CharsetKnown(value)) {
    Warn(rs, "Character set %.*s of FIDO.NET Line %d is not known to the C library\n",
         static_cast<int>(value.size()), value.data(), static_cast<int>(r.LineCount));
    return false;
  }
  if (CharsetHoldsNul(value)) {
    Warn(rs,
         "Character set %.*s of FIDO.NET Line %d writes NUL bytes, which end a message's text\n",
         static_cast<int>(value.size()), value.data(), static_cast<int>(r.LineCount));
    return false;
  }
  r.config.*set = CanonicalCharset(value);
  return true;
}

}  // namespace rovane
