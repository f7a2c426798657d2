// The C library's conversions between character sets, with what stopped a
// conversion said as a value, so that no caller reads the system's numbers.
#pragma once

#include <cstddef>
#include <string>

namespace rovane {

// An open conversion; null when the library does not know a set.
using Converter = void*;

// Opens a conversion from `from` to `to` (names as the library takes them).
Converter OpenConverter(const std::string& from, const std::string& to);
void CloseConverter(Converter cd);
// Back to the initial shift state, for a new text.
void ResetConverter(Converter cd);

// Why ConvertSome stopped.
enum class ConvertStop {
  Done,         // all the input is converted
  OutputFull,   // the output has no room for the next character
  NoCharacter,  // the input holds a byte sequence that is no character of its set
  CutShort,     // the input ends inside a character
  Failed,       // any other failure
};

// Converts from `*in` (`*in_left` bytes) to `*out` (room `*out_left`),
// moving both on past what is done.
ConvertStop ConvertSome(Converter cd, char** in, std::size_t* in_left, char** out,
                        std::size_t* out_left);
// Writes the closing shift sequence of the text converted.
ConvertStop FinishConvert(Converter cd, char** out, std::size_t* out_left);

}  // namespace rovane
