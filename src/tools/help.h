// The texts of rovane --help and rovane --version.
#pragma once

#include <ostream>
#include <string>

namespace rovane::tools {

// `program` is the name the program was started under, `version` its
// version text.
void PrintHelp(std::ostream& out, const std::string& program, const char* version);
void PrintVersion(std::ostream& out, const char* version);

}  // namespace rovane::tools
