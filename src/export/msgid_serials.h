// Serial numbers of the MSGID kludges that the export pass writes with
// FTS: Y, never handed out twice by this gateway, also across runs.
//
// "ROVANE.MID" in the data directory holds, as eight hex digits and a line
// end, the last serial that is reserved. A run reserves a block above it,
// writes the file (replaced whole) and only then hands those serials out,
// so a run killed at any point cannot give a serial that another run gives
// too; the serials it did not get to are skipped. Without the file the
// serials start from the clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace rovane {

inline constexpr const char* kMsgIdFileName = "ROVANE.MID";
inline constexpr std::uint32_t kMsgIdBlock = 256;

struct MsgIdSerials {
  bool loaded = false;
  std::string path;        // the file, found once in any case
  std::uint32_t next = 0;  // the next serial to hand out
  std::uint32_t left = 0;  // serials reserved from `next` on
};

// The last reserved serial from the file's text, its first eight bytes as
// hex digits (what follows is not read). False when they are not; then
// `bad_at`, if given, is the offset of the first byte that is no hex digit
// (the text's size when it ends first).
bool ParseReservedSerial(std::string_view text, std::uint32_t& reserved,
                         std::size_t* bad_at = nullptr);

// The next serial. A file that cannot be read is reported (status 1) and
// the clock used instead; fatal (255): the reservation cannot be written.
std::uint32_t NextSerial(RunState& rs, MsgIdSerials& s, std::uint32_t now);

}  // namespace rovane
