// The keywords of FIDO.NET, one table: how a line of each starts, its form
// as the sysop writes it, what it sets, and the function that applies it.
// The reader (config_reader) applies lines through it; --check shows the
// forms from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/config_reading.h"
#include "core/run_state.h"

namespace rovane {

// EndsRun: an alias line without "=", printed; the reader says what is
// wrong with it and hands it on as a line that ends the run (status 255).
enum class LineResult { Next, Entry, Error, EndsRun };

// A line of one keyword, as the reader hands it to the keyword.
struct KeywordLine {
  const std::string& line;   // as written
  const std::string& upper;  // its upper-cased copy
  std::size_t at = 0;        // where the value starts: after the keyword's name and a blank
  std::string_view name;     // the keyword's, "NODE:"

  std::string_view Value() const { return Rest(line); }  // as written
  std::string_view UpperValue() const { return Rest(upper); }

 private:
  std::string_view Rest(std::string_view text) const {
    return at < text.size() ? text.substr(at) : std::string_view{};
  }
};

struct ConfigKeyword {
  std::string_view prefix;  // as the reader matches it on the upper-cased line
  std::string_view name;    // "NODE:"
  std::string_view form;    // "NODE: <n>"
  std::string_view means;   // what it sets
  // Applies the line; a line error has been printed when it returns Error.
  LineResult (*apply)(RunState& rs, ConfigReading& r, const KeywordLine& l);
  // Its value is one number, read as far as its digits go (lenient_lines).
  bool number = false;
};

// The line `line` (`upper` its upper-cased copy) of the keyword `k`.
KeywordLine LineOf(const ConfigKeyword& k, const std::string& line, const std::string& upper);

// Every keyword, in the order the reader tries them (the first that
// matches decides); alias lines are known by their first seven or eight
// characters.
std::span<const ConfigKeyword> ConfigKeywords();

// The keyword the upper-cased line starts with; null for a comment, an
// empty line or an unknown word.
const ConfigKeyword* KeywordOf(std::string_view upper);

// The keywords a pass needs above its first entry, in the order they are
// named when missing; each is a bit of ConfigSeen.
struct RequiredKeyword {
  std::string_view name;
  std::uint8_t bit;
};
std::span<const RequiredKeyword> RequiredKeywords();

// "Error in FIDO.NET file Line %d": the reading of this pass stops.
void LineError(RunState& rs, ConfigReading& r);

// From `pos` in the upper-cased `line`: the position of the next field,
// or -1 after printing the line error.
std::int32_t Parse(RunState& rs, ConfigReading& r, std::int32_t pos, const std::string& line);

}  // namespace rovane
