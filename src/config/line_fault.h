// What is wrong with a line of FIDO.NET that the reader refuses, in words
// a sysop can act on, with the form a line of its keyword takes:
//   unknown keyword "SYSOPP"
//   "FNET: 1O0": the number 1 is followed directly by "O0" (FNET: <n>)
// Said beside the listing's "Error in FIDO.NET file Line N".
#pragma once

#include <string>
#include <string_view>

namespace rovane {

// `text` is the line as written, without its line end.
std::string LineFault(std::string_view text);

}  // namespace rovane
