// The character set of imported mail. With a board set (CHARSET:) a
// stored message's CHRS or CHARSET kludge says what its bytes are (the
// level is not looked at); one without it is taken as written in
// FIDO_CHARSET's set, or left as it is. The text, the subject and the
// names are converted to the board's set: a character the board lacks
// becomes its closest plain form or '?'. A set the C library does not
// know leaves the bytes as they are and is named once per run; so does a
// kludge's set that does not write plain ASCII as it is (UCS-4, UTF-16
// ...), and a set whose converted text would not be valid in the board's.
// Without a board set nothing here changes a byte.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/run_state.h"
#include "formats/fido_msg_header.h"
#include "import/imported_message.h"

namespace rovane {

// The set of a message's text, looked up once per message.
struct MessageCharset {
  std::string set;     // as FidoNet names it; empty: the bytes are left as they are
  bool known = false;  // the C library knows it and, named by a kludge, it writes ASCII as it is
};

// The set the stored `text` (the bytes after the header) is written in.
// Sets m.SoftCrIsText for the conversion that follows.
MessageCharset TextCharset(const Config& cfg, std::string_view text, ImportedMessage& m);

// For a message of the entry `e` to be imported, once ProcMess has left its text in
// m.text: m.text (its "To:" line rebuilt from the converted addressee),
// m.tname and the names and subject of `h` in the board's set, each name
// cut to 35 bytes and the subject to 71 on whole characters; `charset` is
// TextCharset's for its text. `path` names the message where an unknown
// set is named; `named` holds the sets named so far, each named once.
// Returns how many bytes the text grew by (less than 0 when it shrank).
std::int64_t ConvertImported(RunState& rs, const Config& cfg, const AreaEntry& e,
                             const MessageCharset& charset, FidoMsgHeader& h, ImportedMessage& m,
                             const std::string& path, std::set<std::string>& named);

}  // namespace rovane
