/*
 * Formats into a small stack buffer, and a second time into a string of the exact size when the
 * text did not fit.
 */
#include "platform/format.h"

#include <cstdarg>
#include <cstdio>

namespace rovane {

std::string VFormat(const char* fmt, va_list ap) {
  va_list copy;
  // vsnprintf uses up its argument list, so the first pass gets a copy and `ap` stays fresh for
  // the second.
  va_copy(copy, ap);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  return s;
}

}  // namespace rovane
