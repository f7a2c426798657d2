// A number typed wrong in a line of FIDO.NET: its digits followed directly
// by a character that is not a blank ("FNET: 1O0", a SUB: line's host node
// "7x"), which the reader refuses as a line error, since mail sent under a
// wrong address goes astray. Kept apart from lenient_lines, which looks a
// line's keyword up in the keyword table, so that the table's own lines
// can ask too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rovane {

// The typo in a number `value`, read as atol reads it (formats/number):
// digits followed directly by other text;
// nothing for a number alone or followed by a blank, and for a value
// without digits (read as 0, as it always was: a warning).
std::optional<std::string> ValueTypo(std::string_view value);

// The typo in the number that starts at `at` in the line `text` (as
// written, without its line end): the value of a number keyword's line.
std::optional<std::string> NumberValueTypo(std::string_view text, std::size_t at);

// The typo in the host node of the SUB: line `text` (as written, without
// its line end): "the host node "7x" is no number".
std::optional<std::string> HostTypo(std::string_view text);

// The fields of `text` split at every blank.
std::vector<std::string_view> Fields(std::string_view text);

}  // namespace rovane
