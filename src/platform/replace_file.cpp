/*
 * Replaces one file through a FileReplacer that lives for a single call on the file's parent
 * directory.
 */
#include "platform/replace_file.h"

#include <filesystem>

#include "platform/replacer.h"

namespace fsys = std::filesystem;

namespace rovane {

Status ReplaceFile(const std::string& path, const std::string& bytes) {
  // A failed open is not reported here; Replace returns it.
  FileReplacer replacer(fsys::path(path).parent_path().string());
  return replacer.Replace(path, bytes);
}

}  // namespace rovane
