// Lines a run reads leniently, where a typo goes unnoticed: a number
// followed by a blank and other text (atol's way, so "FNET: 100 x" is net
// 100), and a SUB: line split at every blank (so a directory with a blank
// in it loses its export flag). A run keeps that reading and warns of it
// (the config reader); --check names such a line as a problem, with what
// the run makes of it.
//
// A number typed wrong is no such line: a number keyword's value or a SUB:
// line's host node whose digits are followed directly by a character that
// is not a blank ("FNET: 1O0", "7x", "+250x") is refused by the reader as
// a line error, since mail sent under a wrong address goes astray.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rovane {

// What is wrong with the line `text` (as written, without its line end),
// each with how a run reads it; none for a line read as written.
std::vector<std::string> LenientReadings(std::string_view text);

// The number typed wrong in the line `text` (as above): what is wrong
// with it ("the number 1 is followed directly by \"O0\""); nothing when the
// line has no such number.
std::optional<std::string> NumberTypo(std::string_view text);

}  // namespace rovane
