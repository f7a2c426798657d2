// Numbering of the new stored messages of one area directory.
//
// A new message gets the number one above the larger of the highest
// numbered "*.msg" file (any case; folders and other entries do not count)
// and the high-water mark that a FidoNet scanner keeps in the replyTo word
// of 1.msg; a directory where both are 0 starts at 2, since 1.msg belongs
// to the scanner. Its suffix takes the case of the highest-numbered file;
// without any, "msg" in lower case where names are case-sensitive (what
// FidoNet tools there look for), else "MSG".
// A number whose name is taken in any case (by a folder found in the scan,
// or by anything since) is stepped over; files are created exclusively, so
// nothing existing is ever overwritten.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "core/run_state.h"

namespace rovane {

struct MsgDir {
  std::string dir;        // the directory as found on disk
  std::string suffix;     // "msg", "MSG", ...
  std::int32_t last = 1;  // the number after which new messages go
  std::set<std::string> taken;  // lower-case names above `last` that are no file
};

// Scans `dir` once: no directory is read again per message.
MsgDir ScanMsgDir(const std::string& dir);

// Writes `bytes` as the next numbered stored message, with one write, and
// closes it. On any failure the partial file is removed and the run ends:
// "Can't write to %s" with the name, status 255.
void WriteNextMessage(RunState& rs, MsgDir& d, const std::string& bytes);

}  // namespace rovane
