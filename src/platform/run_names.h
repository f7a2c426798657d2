// Hidden names of the files a run keeps for itself while it works:
// ".rovane-<kind>-<pid>-<token>-<n>". A leading "." keeps them out of every
// "*.MSG" and "P*.NET" search. The process id and a token drawn once per
// process keep two runs, and two areas sharing a directory, from ever
// meeting on one name. In the data directory, whose lock the run holds, a
// name that is not of this run is a stopped run's, whatever process has
// its id now; elsewhere (a FidoNet directory that runs of other data
// directories may share) the process id and the token tell whether the
// owner is still alive, so only the leftovers of ended runs are cleaned
// up. The token is drawn from the process's start where the system tells
// it: a process that got the id of an ended run since has another, so
// the ended run's files do not stay for as long as it lives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dir_handle.h"

namespace rovane {

// A new hidden name of `kind` ("spare", "packet"), never handed out before
// by this process.
std::string HiddenRunName(std::string_view kind);

// The token of the run of process `pid`, as that process draws it; empty
// when the system does not tell it (then any token may be that run's).
std::string RunTokenOf(long pid);

// True when `name` is a hidden name of `kind`, of any run.
bool IsHiddenName(std::string_view name, std::string_view kind);

// True when `name`, a hidden name of `kind`, belongs to a run that has
// ended: its process is gone, or the process of its id now is not the one
// of its token (the process id was used again), or it carries no process
// id at all (the fixed names of older versions).
bool IsStaleHiddenName(std::string_view name, std::string_view kind);

// True when `name`, a hidden name of `kind`, is not of this run: in a
// directory whose lock this run holds, it is a stopped run's.
bool IsLeftoverName(std::string_view name, std::string_view kind);

// The hidden name of `other_kind` that goes with `name`, a hidden name of
// `kind` (the same run and number): a file's companion.
std::string CompanionName(std::string_view name, std::string_view kind,
                          std::string_view other_kind);

// The hidden names of `kind` in the data directory `dir`, whose lock
// this run holds, that are not of this run, in name order.
// A directory that is there and cannot be listed whole is an error, never
// "none": a stopped run's file missed would be done a second time.
Expected<std::vector<std::string>> StaleHiddenNames(const std::string& dir, std::string_view kind);

// Removes those names of `kind` in the data directory `dir`; anything
// there that is a folder is left alone.
void RemoveStaleHiddenFiles(const std::string& dir, std::string_view kind);
// The same in the open directory `dir` that was just listed as `listing`.
void RemoveStaleHiddenFiles(const DirHandle& dir, const std::vector<NameEntry>& listing,
                            std::string_view kind);

}  // namespace rovane
