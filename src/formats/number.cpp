#include "formats/number.h"

namespace rovane {

std::int16_t Atoi16(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  // Unsigned arithmetic wraps, which keeps exactly the low 16 bits.
  std::uint16_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = static_cast<std::uint16_t>(v * 10u + static_cast<unsigned>(text[i] - '0'));
  }
  if (neg) v = static_cast<std::uint16_t>(0u - v);
  return static_cast<std::int16_t>(v);
}

}  // namespace rovane
