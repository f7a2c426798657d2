// Character sets of message texts, named as FidoNet's CHRS kludge names
// them ("CP437", "LATIN-1", "UTF-8"), converted by the C library's iconv.
//
// Identifiers are compared in upper case. The old names that FidoNet
// software still writes are taken for the set they stand for: IBMPC is
// CP437, +7_FIDO and +7 are CP866, MAC is CP10000 (the Macintosh set),
// LATIN-n is the ISO 8859 part of that Latin alphabet, and the
// seven-bit national sets (GERMAN, SWEDISH, ...) are ISO 646's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rovane {

// The identifier that FidoNet writes for the set `identifier` names:
// upper case, an old name replaced by today's ("IBMPC" gives "CP437").
std::string CanonicalCharset(std::string_view identifier);

// Whether the C library converts the set to and from UTF-8.
bool CharsetKnown(std::string_view identifier);

// Whether a text written in the set can hold a NUL byte, which ends the
// text of a stored message: a plain ASCII letter written in it has one
// (UTF-16, UTF-32, UCS-2, UCS-4 and their kin).
bool CharsetHoldsNul(std::string_view identifier);

// Whether the set writes plain ASCII byte for byte, as FidoNet's sets do
// (CP437, LATIN-1, KOI8-R, UTF-8 ...): the C library converts letters,
// digits, blanks and line ends to and from UTF-8 as they are.
bool WritesAsciiAsItIs(std::string_view identifier);

// Whether `text` is valid in the set: for UTF-8, each character in its
// shortest form, no surrogate, nothing past U+10FFFF; for another set
// the C library knows, bytes it converts from the set without error. A
// set it does not know takes any bytes.
bool ValidIn(std::string_view identifier, std::string_view text);

// The level a CHRS kludge gives with the set: 4 for UTF-8, 1 for the
// seven-bit sets, 2 for every other.
int CharsetLevel(std::string_view identifier);

// Whether `byte` on its own, or as part of a longer character, is text in
// the set, not a control code: 0x8D is a letter in CP437 and CP866 and
// inside UTF-8 characters, and a control in LATIN-1.
bool ByteIsText(std::string_view identifier, unsigned char byte);

// Whether every byte of the set is one character, so that a text may be
// cut anywhere.
bool IsSingleByte(std::string_view identifier);

// Appends `in`, written in the set `from`, to `out` in the set `to`. A
// character that `to` lacks becomes its closest plain form ("e" for an
// accented e in ASCII, '"' for a curved quote) or '?'; a byte that is no
// character of `from` becomes '?'. Nothing is dropped silently. At most
// `max` bytes are appended, cut before the first character that does not
// fit. When either set is not known, `in` is appended as it is.
void ConvertCharset(std::string_view from, std::string_view to, std::string_view in,
                    std::string& out, std::size_t max = std::string::npos);

// `text`, written in `set`, cut to at most `max` bytes before the first
// character that does not fit whole. A UTF-8 text that an earlier cut
// left with part of a character at its end loses that part.
std::string CutToCharacters(std::string_view set, std::string text, std::size_t max);

}  // namespace rovane
