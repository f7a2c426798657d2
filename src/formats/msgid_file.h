// ROVANE.MID, the MSGID serials of the export pass, in the data directory.
// Text, one item a line, each line ended by LF:
//
//   386d457f             the last serial reserved, eight hex digits
//   s7 0 1200 386d4400   a queue in work: its node, the index of its first
//                        record in the work file, how many records, and the
//                        serial of that first record (eight hex digits)
//
// A record's serial is the serial of its range plus its place in it, so a
// message exported again from the same work file after a cut gets the
// MSGID it had. The ranges of a node start at record 0 and follow each
// other without a gap. The first line alone is the whole file as it was
// before queues had ranges, and all that an older reader looks at.
//
// Every range is reserved above the last serial, so the serials of all
// ranges, of one node or of several (a queue in work per node), lie apart,
// none above the last serial, none past ffffffff: a file where they do not
// would give two messages one MSGID, and is damaged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace rovane {

struct SerialRange {
  std::int16_t node = 0;
  std::uint32_t first = 0;  // index of the first record in the work file
  std::uint32_t count = 0;
  std::uint32_t base = 0;  // the serial of record `first`
};

struct MsgIdFile {
  std::uint32_t last = 0;  // the last serial reserved
  std::vector<SerialRange> ranges;
};

// The file, or for a file of any other form, or whose serials do not add
// up, a damaged Error: its `at` is the line that goes wrong (from 1), its
// `what` what is wrong there (its file left for the caller to name).
Expected<MsgIdFile> DecodeMsgIdFile(std::string_view text);
// Whether the damage `e` is a line of no form the file has (or out of
// order), not serials that do not add up.
bool IsMsgIdLineOfNoForm(const Error& e);
std::string EncodeMsgIdFile(const MsgIdFile& f);

}  // namespace rovane
