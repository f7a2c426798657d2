// Numbers inside texts are read leniently, as atol reads them: leading
// white space, an optional sign, decimal digits up to the first other
// character, 0 when there are none.
#pragma once

#include <cstdint>
#include <string_view>

namespace rovane {

// Only the low 16 bits count, as for every node, net, zone and point: the
// value is taken modulo 65536 however many digits it has.
std::int16_t Atoi16(std::string_view text);

// The whole number, saturated at the 32-bit limits as strtol saturates
// (a stored message's number in its file name).
std::int32_t LeadingNumber(std::string_view text);

// Whether the lenient reading finds any digits, so that a 0 is read and
// not made up.
bool HasLeadingDigits(std::string_view text);

}  // namespace rovane
