// ASCII case, the only case the gateway knows: the letters a-z and A-Z
// change, every other byte (8-bit ones included) stays as it is. And
// bytes made readable for the sysop, every control byte visible, so that
// a stray CR or a kludge shows:
//
//   byte 0..31      ^@ .. ^_      (byte 1, the kludge mark, is ^A)
//   byte 127        ^?
//   byte 128..255   \xNN          (an 8-bit character set is not guessed)
#pragma once

#include <string>
#include <string_view>

namespace rovane {

inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string UpperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpperAscii(c);
  return s;
}

inline std::string LowerAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = LowerAscii(c);
  return s;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// `bytes` with every control and 8-bit byte shown; nothing else changes.
// With `keep_8bit` (a text decoded into UTF-8) 8-bit bytes stay as they are.
std::string Visible(std::string_view bytes, bool keep_8bit = false);

}  // namespace rovane
