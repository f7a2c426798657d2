// Publishing a finished file under its final name, never over anything
// that already has that name: the reader on the other side (the board's
// network software, a FidoNet scanner) sees the whole file under the new
// name, or nothing.
//
// The file is written whole under a hidden name first, then renamed
// without replacing (renameat2 with RENAME_NOREPLACE). Where the file
// system lacks that, a second name is linked and the first one removed;
// a run killed in between leaves the hidden name as a second name of the
// published file, which must then be unlinked, never written through.
// Where there are no hard links either, the final name is reserved by an
// exclusive create and the file renamed over the reservation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace rovane {

// What a publish did; where neither name changed for another reason, the
// result is an Error instead.
enum class Published {
  Done,    // `to` is the file now
  Taken,   // something has the name `to`; `from` is untouched
};

// The first way tried; the later ones are the fallbacks (tests start
// further down to reach them).
enum class PublishWay { Rename, Link, Reserve };

// Gives the file `from` the name `to`, both in one directory.
Expected<Published> PublishNoReplace(const std::string& from, const std::string& to,
                                     PublishWay first = PublishWay::Rename);
// The same for two names of the open directory `dirfd`.
Expected<Published> PublishNoReplaceAt(int dirfd, const std::string& from,
                                       const std::string& to,
                                       PublishWay first = PublishWay::Rename);

// PublishNoReplace as one result: taken is an error too (reason EEXIST),
// and the error names the step ("can't rename <from> to <to>").
Status RenameNoReplace(const std::string& from, const std::string& to);

// Publishes the file `from` under the first of `names` that nothing in
// `dir` has in any case; that name comes back, or nothing when all are
// taken. On an error `from` is untouched.
Expected<std::optional<std::string>> PublishUnderFreeName(const std::string& from,
                                                          const std::string& dir,
                                                          const std::vector<std::string>& names);

// Something in `dir` has `name`, in any case (a file or a folder).
bool NameTaken(const std::string& dir, const std::string& name);
// The first of `names` that nothing in `dir` has: the one a publish under
// a free name would take now; nothing when all are taken.
std::optional<std::string> FirstFreeName(const std::string& dir,
                                         const std::vector<std::string>& names);

// True when one of `names` is free in `dir`, in any case.
bool AnyNameFree(const std::string& dir, const std::vector<std::string>& names);

// Writes `bytes` into a new hidden file of `kind` in `dir`
// (platform/run_names.h) and publishes it as PublishUnderFreeName does.
// On any failure, and when all names are taken, the hidden file is
// removed again. The file is synced before it is published and the
// directory after; when that last sync fails, the result is an error (the
// file has its name, maybe not durably).
Expected<std::optional<std::string>> PublishNewFile(const std::string& dir, const char* kind,
                                                    const std::string& bytes,
                                                    const std::vector<std::string>& names);

}  // namespace rovane
