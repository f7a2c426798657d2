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

// Where a damaged file goes wrong: its line (from 1) and what is wrong
// there; `form` when the line is of no form the file has (or out of order).
struct MsgIdDamage {
  std::size_t line = 0;
  bool form = false;
  std::string what;
};

// False for a file of any other form, or whose serials do not add up;
// `damage` then says where and what.
bool DecodeMsgIdFile(std::string_view text, MsgIdFile& out, MsgIdDamage& damage);
std::string EncodeMsgIdFile(const MsgIdFile& f);

}  // namespace rovane
