// Lines a run reads leniently, where a typo goes unnoticed: a number read
// as far as its digits go (atol's way, so "FNET: 1O0" is net 1), and a
// SUB: line split at every blank (so a directory with a blank in it loses
// its export flag). A run keeps that reading and warns of it (the config
// reader); --check names such a line
// as a problem, with what the run makes of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rovane {

// What is wrong with the line `text` (as written, without its line end),
// each with how a run reads it; none for a line read as written.
std::vector<std::string> LenientReadings(std::string_view text);

}  // namespace rovane
