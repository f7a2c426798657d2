// Whether something is at a path, asked three ways (an ordinary file, a
// folder, anything at all), and what it is when it is there but no
// ordinary file.
#pragma once

#include <string>

namespace rovane {

bool FileExists(const std::string& path);
// True when `path` is a folder (a link to one counts).
bool IsDirectory(const std::string& path);
// True when anything at all has that name: a file, a folder, a dangling link.
bool PathExists(const std::string& path);
// What `path` names when it is there but no ordinary file: "a directory",
// "a character device", "a block device", "a FIFO", "a socket"; empty for
// an ordinary file or a name that cannot be looked at (links followed).
std::string NotAFileKind(const std::string& path);

}  // namespace rovane
