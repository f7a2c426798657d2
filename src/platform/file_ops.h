// A file removed, or cut to a size, by its path: checked, and each a step
// that the crash points and the power-cut model see.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace rovane {

Status RemoveFile(const std::string& path);
// Cuts (or extends) an existing file to `size` bytes.
Status TruncateFile(const std::string& path, std::int64_t size);

}  // namespace rovane
