// The bytes of the network files made readable for the sysop's tools,
// every control byte visible (Visible, platform/ascii.h), line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"

namespace rovane::tools {

// The line end a format writes itself: WWIV texts end their lines in CR LF,
// stored messages in CR alone.
enum class LineEnd { CrLf, Cr };

// `text` split at every line end (CR LF, CR or LF) into visible lines. A
// line end other than `natural` is shown at the end of its line (^M^J, ^M,
// ^J), so that mixed endings can be told apart; a last line without an
// end is kept.
std::vector<std::string> VisibleLines(std::string_view text, LineEnd natural,
                                      bool keep_8bit = false);

// "1705320000 (Mon Jan 15 12:00:00 2024)": a stamp and its local time.
std::string StampText(std::uint32_t stamp);

}  // namespace rovane::tools
