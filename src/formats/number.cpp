#include "formats/number.h"

namespace rovane {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the number at `n`, and whether it is negative.
std::string_view Digits(std::string_view text, const NumberSpan& n, bool& neg) {
  std::string_view t = text.substr(n.start, n.end - n.start);
  neg = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  return t;
}

}  // namespace

NumberSpan NumberIn(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  NumberSpan n{i, i, false};
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t first = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i > first) n = {n.start, i, true};
  return n;
}

std::int16_t Atoi16(std::string_view text) {
  bool neg = false;
  // Unsigned arithmetic wraps, which keeps exactly the low 16 bits.
  std::uint16_t v = 0;
  for (const char c : Digits(text, NumberIn(text), neg)) {
    v = static_cast<std::uint16_t>(v * 10u + static_cast<unsigned>(c - '0'));
  }
  if (neg) v = static_cast<std::uint16_t>(0u - v);
  return static_cast<std::int16_t>(v);
}

std::int32_t LeadingNumber(std::string_view text) {
  bool neg = false;
  const std::string_view digits = Digits(text, NumberIn(text), neg);
  // Saturate, as strtol does, at the 32-bit limits.
  const std::int64_t limit = neg ? -std::int64_t{INT32_MIN} : INT32_MAX;
  std::int64_t v = 0;
  for (const char c : digits) {
    v = v * 10 + (c - '0');
    if (v > limit) v = limit;
  }
  return static_cast<std::int32_t>(neg ? -v : v);
}

bool HasLeadingDigits(std::string_view text) { return NumberIn(text).digits; }

}  // namespace rovane
