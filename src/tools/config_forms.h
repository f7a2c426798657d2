// The line forms of FIDO.NET as the sysop reads them, from the reader's own
// keyword table (config/config_keywords): what a refused line should look
// like.
#pragma once

#include <string>
#include <string_view>

#include "config/config_keywords.h"

namespace rovane::tools {

// For a line the reader refused: what is wrong with it as far as can be
// told, then the form(s) it should take, one line each, each ending in a
// line feed. A known keyword (even one written without its blank, or
// after blanks) gets its own form; anything else the list of every form.
// `line` as written (or upper-cased).
std::string Explain(std::string_view line);

}  // namespace rovane::tools
