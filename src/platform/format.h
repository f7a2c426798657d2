// printf into a string, for the texts every layer builds.
#pragma once

#include <cstdarg>
#include <string>

namespace rovane {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* fmt, va_list ap);

}  // namespace rovane
