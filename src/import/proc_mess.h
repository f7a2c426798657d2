// Conversion of a stored message's text (the bytes after its 190-byte
// header) into the text of a WWIV network message.
//
// Stored text: lines end in CR; LF and soft CR (0x8D) are noise; a NUL ends
// what is readable of a line. Kludge lines start with byte 1 and are never
// copied; FMPT, TOPT, INTL and the gate mark DUZODUZE are read from them.
// Network text: lines end in CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"
#include "import/imported_message.h"

namespace rovane {

// Longest piece of a line handed out at once.
inline constexpr std::size_t kLinePiece = 719;

// Reads the next line of `text` from `pos` into `line` (replacing it):
//   0    the line ended in CR, which is kept as its last character;
//   719  719 characters came without a CR; the next call goes on with the
//        rest of the same line;
//   -1   the text ended; `line` holds what came since the last line end.
// LF and 0x8D bytes are skipped, never stored.
std::int16_t ReadLine(std::string_view text, std::size_t& pos, std::string& line);

// Converts `text` into m.text and returns its length. Reads whether `e`
// is an echo area (echomail gets a "To:" line first), m.tname and cfg.LocalNode; sets the
// point of m.from, m.ToPoint, m.destNet, m.destNode, m.DUZOduze and,
// through an INTL line, the rest of m.from. Returns 0 at once on this
// gateway's own gate mark (m.DUZOduze == cfg.LocalNode). With
// m.SoftCrIsText 0x8D bytes are kept as the text's characters.
std::int32_t ProcMess(const Config& cfg, const AreaEntry& e, std::string_view text,
                      ImportedMessage& m);

}  // namespace rovane
