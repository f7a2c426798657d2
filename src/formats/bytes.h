// Little-endian integers and fixed NUL-padded text fields inside records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rovane {

inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The text of a fixed field: up to its first NUL, never past `width`.
std::string GetText(const std::uint8_t* p, std::size_t width);
// Writes at most width - 1 characters and NUL-fills the rest of the field.
void PutText(std::uint8_t* p, std::size_t width, const std::string& text);

}  // namespace rovane
