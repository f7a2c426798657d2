#include "config/charset_keywords.h"

#include <string>

#include "config/config_values.h"
#include "config/config_text.h"
#include "formats/charset.h"

namespace rovane {

CharsetKeyword CharsetLine(RunState& rs, std::string_view upper) {
  std::string* member = nullptr;
  std::size_t skip = 0;
  if (upper.starts_with("CHARSET: ")) {
    member = &rs.Charset;
    skip = 9;
  } else if (upper.starts_with("FIDO_CHARSET: ")) {
    member = &rs.FidoCharset;
    skip = 14;
  } else {
    return CharsetKeyword::None;
  }
  const std::string_view value = TrimTrailingBlanks(WithoutLineEnd(upper.substr(skip)));
  if (value.empty() || value.find(' ') != std::string_view::npos) return CharsetKeyword::Error;
  if (!CharsetKnown(value)) {
    Warn(rs, "Character set %.*s of FIDO.NET Line %d is not known to the C library\n",
         static_cast<int>(value.size()), value.data(), static_cast<int>(rs.LineCount));
    return CharsetKeyword::Error;
  }
  if (CharsetHoldsNul(value)) {
    Warn(rs,
         "Character set %.*s of FIDO.NET Line %d writes NUL bytes, which end a message's text\n",
         static_cast<int>(value.size()), value.data(), static_cast<int>(rs.LineCount));
    return CharsetKeyword::Error;
  }
  *member = CanonicalCharset(value);
  return CharsetKeyword::Taken;
}

}  // namespace rovane
