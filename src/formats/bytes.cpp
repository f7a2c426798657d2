#include "formats/bytes.h"

#include <cstring>

namespace rovane {

std::string GetText(const std::uint8_t* p, std::size_t width) {
  std::size_t n = 0;
  while (n < width && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

void PutText(std::uint8_t* p, std::size_t width, const std::string& text) {
  if (width == 0) return;
  std::memset(p, 0, width);
  std::size_t n = text.size() < width ? text.size() : width - 1;
  // A NUL inside the text ends it, as it would for any reader of the field.
  for (std::size_t i = 0; i < n && text[i] != '\0'; ++i) p[i] = static_cast<std::uint8_t>(text[i]);
}

}  // namespace rovane
