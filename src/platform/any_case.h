// Names in any case: the board's files and the configured directories are
// written in one case and may be on the disk in another (a DOS-era
// configuration over a case-sensitive file system), so a name is looked
// for exactly first and then ignoring ASCII case.
#pragma once

#include <optional>
#include <string>

#include "platform/folder_cache.h"

namespace rovane {

// A configured directory: backslashes count as "/", and when the exact name
// does not exist each component is matched case-insensitively. When nothing
// matches, the text (with "/" separators) comes back as it is. With a
// cache, each folder is listed once and each text resolved once.
std::string ResolveDir(const std::string& text, FolderCache* cache = nullptr);

// The name of an existing ordinary file in `dir` that equals `name` ignoring
// ASCII case (an exact match wins); nothing when there is none.
std::optional<std::string> FindNameInDir(const std::string& dir, const std::string& name);

// `dir`/`name` when such a file exists in any case, else `dir`/`name` as given.
std::string DataFile(const std::string& dir, const std::string& name);

// True on file systems where two names differing in case are two files.
bool NamesAreCaseSensitive(const std::string& dir);

}  // namespace rovane
