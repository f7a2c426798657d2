// Numbering of the new stored messages of one area directory.
//
// A new message gets the number one above the larger of the highest
// numbered "*.msg" file (any case; folders and other entries do not count)
// and the high-water mark that a FidoNet scanner keeps in the replyTo word
// of 1.msg; a directory where both are 0 starts at 2, since 1.msg belongs
// to the scanner. Its suffix is "msg" in lower case (what FidoNet tools
// look for where names are case-sensitive), "MSG" only where every stored
// message name of the directory has it, or where there is none and names
// are not case-sensitive.
// A number whose name is taken in any case (by a folder found in the scan),
// or taken since the scan, is stepped over; nothing existing is ever
// overwritten.
//
// A message is written whole before it gets its number, so a scanner
// never sees it half-written: under a hidden name of its own, which the
// export pass chooses (docs/durability.md), then numbered by one rename
// that never replaces. The scan lists the staged names it finds, and
// removes what an older version's killed run left under its temporary
// name ".rovane-new-<pid>-...".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/pass_step.h"
#include "core/run_state.h"
#include "platform/create_ahead.h"
#include "platform/dir_handle.h"

namespace rovane {

struct MsgDir {
  std::string area;       // the area entry's name, for what is said of its trouble
  std::string dir;        // the directory as found on disk
  DirHandle handle;       // open on it; every message is written relative to it
  Error unlisted;         // why it could not be opened or listed whole (none: it was)
  std::string suffix;     // "msg", "MSG", ...
  std::int32_t last = 1;  // the number after which new messages go
  std::set<std::string> taken;  // lower-case names above `last` that are no file
  std::optional<std::uint16_t> high_water;  // from 1.msg, when it has a whole header
  std::set<std::string> staged;             // staged messages found by the scan
  // The staged names of the area's next messages, created ahead (after
  // `handle`: it goes first).
  std::unique_ptr<CreateAhead> ahead;
};

// Scans `dir` once: no directory is read again per message. Temporaries
// of killed runs are removed on the way, unless only a look is wanted
// (`remove_stale` false: the directory is left as it is).
MsgDir ScanMsgDir(const std::string& dir, bool remove_stale = true);

// "Can't write to <the error's file>", the system's reason on the error
// stream: where the directory refuses this process its area is passed
// over (Step::kPassedOver, core/area_trouble.h) and the message stays
// queued; any other failure ends the run (Step::kEnds, status 255).
Step SayCantWrite(RunState& rs, const MsgDir& d, const Error& error);
// A directory that could not be opened or listed whole passes its area
// over: "Can't open directory <dir>".
Step PassOverUnlisted(RunState& rs, const MsgDir& d);

// A stored message written whole under its staged name, not numbered yet.
struct Unnumbered {
  std::string hidden;
};

// The message written whole under its staged name `staged` (what is there
// goes first): its data is synced before it is closed only where no sync
// of the whole file system follows (platform/sync.h); on a failure the
// file goes again and the error names the message it was to be, for
// SayCantWrite. Then, once its data and its staged record are durable,
// NumberWritten numbers it by a rename that never replaces, so that no
// number ever names a file whose bytes a power cut could take: the name
// comes back, or an error (`w` then stays under its staged name).
Expected<Unnumbered> WriteStaged(MsgDir& d, const std::string& staged, const std::string& bytes);
Expected<std::string> NumberWritten(MsgDir& d, Unnumbered& w);
// The staged names the next calls of WriteStaged will take, in order,
// created ahead by a helper thread (platform/create_ahead.h); those never
// taken are removed when `d` goes or StopStagingAhead is called.
void StageAhead(MsgDir& d, std::vector<std::string> names);
void StopStagingAhead(MsgDir& d);
// Whether `name` is a staged message's hidden name.
bool IsStagedName(const std::string& name);
// The path of stored message number `n` of `d`.
std::string MessagePath(const MsgDir& d, std::int32_t n);


}  // namespace rovane
