// CHARSET: <set> and FIDO_CHARSET: <set>, the character sets of FIDO.NET:
// the board's own, and the one exported texts are written in. A set is
// named as FidoNet's CHRS kludge names it (CP437, LATIN-1, UTF-8 ...) and
// must be one the C library converts, whose texts hold no NUL byte.
#pragma once

#include <string>
#include <string_view>

#include "config/config_reading.h"
#include "core/run_state.h"

namespace rovane {

// Takes the set a line of either keyword names, its value `upper_value`
// upper-cased, into `set` (Config::Charset or FidoCharset). False for a
// value without a set, or with one the library does not know or whose
// texts can hold a NUL byte, which is named.
bool TakeCharset(RunState& rs, ConfigReading& r, std::string_view upper_value,
                 std::string Config::*set);

}  // namespace rovane
