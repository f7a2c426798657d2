// The line forms of FIDO.NET as the sysop reads them: which keyword a line
// starts with, and what a line of that keyword looks like. The reader
// (config/config_reader) decides what a line does; this only explains it.
#pragma once

#include <string>
#include <string_view>

namespace rovane::tools {

struct Keyword {
  std::string_view prefix;  // as the reader matches it on the upper-cased line
  std::string_view name;    // "NODE:"
  std::string_view form;    // "NODE: <n>"
  std::string_view means;   // what it sets
};

// The keyword the upper-cased line starts with, in the reader's order;
// null for a comment, an empty line or an unknown word.
const Keyword* KeywordOf(std::string_view upper);

// For a line the reader refused: what is wrong with it as far as can be
// told, then the form(s) it should take, one line each, each ending in a
// line feed. A known keyword (even one written without its blank, or
// after blanks) gets its own form; anything else the list of every form.
std::string Explain(std::string_view upper);

}  // namespace rovane::tools
