// Numbers inside texts are read leniently, as atol reads them: leading
// white space, an optional sign, decimal digits up to the first other
// character, 0 when there are none. Every lenient reading of a number,
// and every check of how one was written, goes through NumberIn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rovane {

// Where atol finds the number in a text: from `start`, its sign or first
// digit (past the leading white space, \v and \f as well), to `end`, past
// its last digit. Without digits (it reads as 0) `start` and `end` meet.
struct NumberSpan {
  std::size_t start = 0, end = 0;
  bool digits = false;
};
NumberSpan NumberIn(std::string_view text);

// Only the low 16 bits count, as for every node, net, zone and point: the
// value is taken modulo 65536 however many digits it has.
std::int16_t Atoi16(std::string_view text);

// The whole number, saturated at the 32-bit limits as strtol saturates
// (a stored message's number in its file name; a range check, which must
// see 99999 as it was written).
std::int32_t LeadingNumber(std::string_view text);

// Whether the lenient reading finds any digits, so that a 0 is read and
// not made up.
bool HasLeadingDigits(std::string_view text);

}  // namespace rovane
