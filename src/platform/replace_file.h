// One file replaced whole by its path, atomically: a reader sees the old
// bytes or the new, never a mix (many files of one directory: replacer.h).
#pragma once

#include <string>

#include "platform/result.h"

namespace rovane {

// Writes `bytes` to a temporary file beside `path` (a hidden name that no
// "*.MSG" search matches) and renames it over `path` (see FileReplacer for
// many files of one directory). On failure the temporary is removed and
// `path` is untouched; the error says what failed and why.
Status ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace rovane
