// Serial numbers of the MSGID kludges that the export pass writes with
// FTS: Y, never handed out twice by this gateway to different messages,
// also across runs, and the same again for a message that a killed run (or
// a power cut) had exported already and the next run exports again.
//
// "ROVANE.MID" in the data directory (formats/msgid_file.h) holds the last
// serial reserved and, for each queue in work, ranges of serials for its
// records: record i of the work file gets the serial of its range plus its
// place in it. The first time a record beyond the ranges needs a serial, a
// range is reserved above the last serial for every record indexed so
// far, and the file is replaced whole and durably before any of them goes
// into a stored message. A run that finishes a work file an earlier run
// left reads its ranges back. Before a fresh queue becomes the work file,
// its node's ranges, which belonged to a work file that is gone, are
// dropped, durably. Without the file the serials start from the clock.
//
// A file that stands but cannot be read, or whose serials do not add up
// (formats/msgid_file.h), is never written over: while it stands no
// serial is given, and with FTS: Y the export waits, every queue kept as
// it is, since any serial given then might be one a message has already.
#pragma once

#include <cstdint>
#include <string>

#include "core/pass_step.h"
#include "core/run_state.h"
#include "formats/msgid_file.h"

namespace rovane {

inline constexpr const char* kMsgIdFileName = "ROVANE.MID";

struct MsgIdSerials {
  bool loaded = false;
  bool known = false;  // `file` was read, or has been written
  bool usable = true;  // false: the file stands but cannot be trusted
  bool said = false;   // why it cannot be, once a run
  Error unread;        // the read that failed, if one did
  Error damage;        // else where the file does not add up
  std::string path;    // the file, found once in any case
  MsgIdFile file;
};

// Whether serials can be given; when not, why is said once (a warning,
// status 1).
bool SerialsUsable(RunState& rs, MsgIdSerials& s);

// The serial of record `index` of the work file of `node`'s queue, which
// holds `indexed` records now, into `serial`. Where no serial can be
// given (the file cannot be trusted, or no serial is left below ffffffff)
// that is said (status 1) and the area passed over (Step::kPassedOver):
// the message waits in its queue. Step::kEnds (255, said): a reservation
// cannot be written.
Step SerialOf(RunState& rs, MsgIdSerials& s, std::int16_t node, std::size_t index,
              std::size_t indexed, std::uint32_t now, std::uint32_t& serial);

// The queue of `node` is about to become its work file: the ranges of an
// earlier work file of that node are dropped, durably (not from a file
// that cannot be trusted). Step::kEnds (255, said): the file cannot be
// written.
Step ForgetRanges(RunState& rs, MsgIdSerials& s, std::int16_t node);

}  // namespace rovane
