// CHARSET: <set> and FIDO_CHARSET: <set>, the character sets of FIDO.NET:
// the board's own, and the one exported texts are written in. A set is
// named as FidoNet's CHRS kludge names it (CP437, LATIN-1, UTF-8 ...) and
// must be one the C library converts, whose texts hold no NUL byte.
#pragma once

#include <string_view>

#include "core/run_state.h"

namespace rovane {

enum class CharsetKeyword { None, Taken, Error };

// Applies the upper-cased line when it is one of the two keywords. Error
// for a line without a set, or with one the library does not know or
// whose texts can hold a NUL byte, which is named.
CharsetKeyword CharsetLine(RunState& rs, std::string_view upper);

}  // namespace rovane
