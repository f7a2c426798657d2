#include "formats/number.h"

namespace rovane {
namespace {

// Where the digits start, past leading white space and a sign (`neg`
// tells which sign), as atol reads a number.
std::size_t DigitsStart(std::string_view text, bool& neg) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  return i;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int16_t Atoi16(std::string_view text) {
  bool neg = false;
  // Unsigned arithmetic wraps, which keeps exactly the low 16 bits.
  std::uint16_t v = 0;
  for (std::size_t i = DigitsStart(text, neg); i < text.size() && IsDigit(text[i]); ++i) {
    v = static_cast<std::uint16_t>(v * 10u + static_cast<unsigned>(text[i] - '0'));
  }
  if (neg) v = static_cast<std::uint16_t>(0u - v);
  return static_cast<std::int16_t>(v);
}

std::int32_t LeadingNumber(std::string_view text) {
  bool neg = false;
  std::size_t i = DigitsStart(text, neg);
  // Saturate, as strtol does, at the 32-bit limits.
  const std::int64_t limit = neg ? -std::int64_t{INT32_MIN} : INT32_MAX;
  std::int64_t v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > limit) v = limit;
  }
  return static_cast<std::int32_t>(neg ? -v : v);
}

bool HasLeadingDigits(std::string_view text) {
  bool neg = false;
  const std::size_t i = DigitsStart(text, neg);
  return i < text.size() && IsDigit(text[i]);
}

}  // namespace rovane
