// Giving a finished file its public name without ever replacing a file
// that has that name: the reader on the other side (the board's network
// software) sees the whole file under the new name, or nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace rovane {

// Renames `from` to `to` unless something has the name `to` already
// (errno EEXIST then). Where the file system cannot rename that way, the
// file is linked under `to` and `from` unlinked; should the unlink fail,
// `from` stays as a second name of the published file.
bool RenameNoReplace(const std::string& from, const std::string& to, Failure& error);

// Publishes the file `from` under the first of `names` that nothing in
// `dir` has in any case; that name comes back. Nothing comes back when all
// are taken (error.errnum 0) or the rename failed (error says why); `from`
// is then untouched.
std::optional<std::string> PublishUnderFreeName(const std::string& from, const std::string& dir,
                                                const std::vector<std::string>& names,
                                                Failure& error);

// True when one of `names` is free in `dir`, in any case.
bool AnyNameFree(const std::string& dir, const std::vector<std::string>& names);

// Writes `bytes` into a new hidden file of `kind` in `dir`
// (platform/run_names.h) and publishes it as PublishUnderFreeName does.
// On any failure, and when all names are taken, the hidden file is
// removed again.
std::optional<std::string> PublishNewFile(const std::string& dir, const char* kind,
                                          const std::string& bytes,
                                          const std::vector<std::string>& names, Failure& error);

// The names under which the board's network software takes packets:
// "P1.NET" .. "P10.NET", in the order they are given out.
const std::vector<std::string>& PacketNames();

}  // namespace rovane
