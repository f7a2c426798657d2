/*
 * Turns the loaded bytes into text once, then cuts that text into pieces by moving file.pos, so a
 * caller loops on NextPiece until it returns false.
 */
#include "config/config_text.h"

#include <algorithm>

namespace rovane {

std::string ToTextMode(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (char c : raw) {
    if (c == '\x1a') break;
    if (c != '\r') text.push_back(c);
  }
  return text;
}

bool NextPiece(ConfigFile& file, std::string& piece) {
  const std::string& text = file.text;
  if (!file.open || file.pos >= text.size()) return false;
  std::size_t end = std::min(text.size(), file.pos + kConfigPieceMax);
  std::size_t nl = text.find('\n', file.pos);
  // A line feed at offset 159 of the piece is out of reach: 159 characters go out first, then a
  // piece holding only the line feed.
  if (nl != std::string::npos && nl < end) end = nl + 1;
  piece.assign(text, file.pos, end - file.pos);
  file.pos = end;
  // pos is already past the whole piece, so what follows a NUL is dropped, line feed included.
  std::size_t nul = piece.find('\0');
  if (nul != std::string::npos) piece.resize(nul);
  return true;
}

std::string_view WithoutLineEnd(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

}  // namespace rovane
