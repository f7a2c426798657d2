/*
 * Builds a printable copy of a byte string, one byte at a time.
 */
#include "platform/ascii.h"

#include "platform/format.h"

namespace rovane {

std::string Visible(std::string_view bytes, bool keep_8bit) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20) {
      out += '^';
      // Adding '@' maps the control range onto '@' to '_': byte 13 becomes "^M".
      out += static_cast<char>('@' + c);
    } else if (c == 0x7F) {
      out += "^?";
    } else if (c >= 0x80 && !keep_8bit) {
      out += Format("\\x%02X", c);
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace rovane
