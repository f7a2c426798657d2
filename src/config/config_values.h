// The values of the FIDO.NET keyword lines, taken from the line's text.
// Pure functions: the reader decides which line form applies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rovane {

inline constexpr std::size_t kAreaNameMax = 39;     // fits the statistics record
inline constexpr std::size_t kNetStringMax = 10;    // fits the gate mark
inline constexpr std::size_t kBannerCountMax = 80;  // counted characters

// The banner text (line end included) cut after its 80th counted
// character; a byte 3 and the byte after it, a colour code, are not
// counted.
std::string CutBanner(std::string_view text);

// The NETID: value, compared by prefix: TOP 1, BOTTOM 2, OFF 0; anything
// else keeps `current`.
std::int16_t NetIdFlag(std::string_view upper_value, std::int16_t current);

// The NETWORK: text without its line end, at most 10 characters.
std::string NetworkName(std::string_view text);

// The LOGFILE: path, as written (not upper-cased: the log is a file this
// system creates), without the line end and the blanks at its end; empty
// when there is none.
std::string LogFileValue(std::string_view text);

// The LOGLEVEL: value, 1, 2 or 3 alone; nothing for anything else.
std::optional<int> LogLevelValue(std::string_view upper_value);

// The text without the blanks at its end.
std::string_view TrimTrailingBlanks(std::string_view text);

struct AliasPair {
  std::string name;   // upper case, blanks kept
  std::string alias;  // as written, without the line end
};

// Splits an alias line whose name starts at `name_start` (right after the
// keyword's blank). The "=" is searched from that blank on; nothing when
// the line holds none. `line` and `upper` are the two copies of one line.
std::optional<AliasPair> SplitAliasLine(std::string_view line, std::string_view upper,
                                        std::size_t name_start);

}  // namespace rovane
