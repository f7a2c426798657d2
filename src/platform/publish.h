// Publishing a finished file under its final name, never over anything
// that already has that name.
//
// The file is written whole under a hidden name first, so that nobody
// ever sees it half-written under its final name; then it is renamed
// without replacing (renameat2 with RENAME_NOREPLACE). Where the file
// system lacks that, a second name is linked and the first one removed;
// a run killed in between leaves the hidden name as a second name of the
// published file, which must then be unlinked, never written through.
// Where there are no hard links either, the final name is reserved by an
// exclusive create and the file renamed over the reservation.
#pragma once

#include <string>

namespace rovane {

enum class Published {
  Done,    // `to` is the file now
  Taken,   // something has the name `to`; `from` is untouched
  Failed,  // neither name changed; errno tells why
};

// The first way tried; the later ones are the fallbacks (tests start
// further down to reach them).
enum class PublishWay { Rename, Link, Reserve };

// Gives the file `from` the name `to`, both in one directory.
Published PublishNoReplace(const std::string& from, const std::string& to,
                           PublishWay first = PublishWay::Rename);

// The hidden name ".rovane-<what>-<process id>": a temporary of this run
// that no "*.MSG" search matches.
std::string RunTempName(const std::string& what);
// A temporary of that kind of any run, this one's included.
bool IsRunTempName(const std::string& name, const std::string& what);

}  // namespace rovane
