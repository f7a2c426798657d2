// FIDO.NET as a text stream: the text-mode load and the line reads.
#pragma once

#include <string>
#include <string_view>

#include "config/config_reading.h"

namespace rovane {

// The longest piece one read hands out; a longer line comes in several.
inline constexpr std::size_t kConfigPieceMax = 159;

// The bytes as a text-mode read sees them: every CR dropped, and a byte 26
// ends the text.
std::string ToTextMode(std::string_view raw);

// The next piece of at most kConfigPieceMax characters, ending after the
// first line feed when one comes sooner. A NUL ends the piece's text, as
// it ends any C text. False at the end of the file.
bool NextPiece(ConfigFile& file, std::string& piece);

// The text without the line feed that ends it, if any.
std::string_view WithoutLineEnd(std::string_view text);

}  // namespace rovane
