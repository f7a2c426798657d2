// What this process may do with a folder or a file, asked as the run's
// own user (its effective user and group) before it tries: nothing is
// created or opened to find out.
#pragma once

#include <string>

namespace rovane {

// Whether this process may create files in `dir`, and with `list` also
// list it.
bool CanCreateIn(const std::string& dir, bool list = false);
// Whether this process may list the folder `dir` and open what is in it.
bool CanListDir(const std::string& dir);
// Whether this process may write the existing file `path`.
bool CanWriteFile(const std::string& path);

}  // namespace rovane
