// The character set of exported mail. With a board set (CHARSET:) the
// 8-bit bytes of a post are its characters: the text, the subject and the
// names are written in FIDO_CHARSET's set, or as they are when it is not
// set, and a CHRS kludge names the set. Without a board set nothing here
// changes a byte.
#pragma once

#include <cstddef>
#include <string>

#include "core/run_state.h"
#include "formats/fido_msg_header.h"

namespace rovane {

// The set exported texts are written in: FIDO_CHARSET's, else the
// board's; empty without a board set.
const std::string& WrittenCharset(const Config& cfg);

// `text`, in the board's set, in the written set.
std::string ToWrittenCharset(const Config& cfg, std::string text);

// `text`, the subject and both names of `out` in the written set; the
// names cut to `name_max` bytes and the subject to `subject_max`, each
// before the first character that does not fit whole.
void ConvertExported(const Config& cfg, FidoMsgHeader& out, std::string& text, std::size_t name_max,
                     std::size_t subject_max);

}  // namespace rovane
