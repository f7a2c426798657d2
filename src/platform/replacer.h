// Replaces many files of one directory, each atomically: the new contents
// go to a hidden temporary that is renamed over the original.
//
// Freeing a replaced file's blocks and allocating new ones for every file
// is what such a run costs most (on a file system mounted with online
// discard each free waits for the disk). So each replaced file is kept,
// hard-linked under a hidden spare name, and overwritten in place as the
// next temporary. Every step is still a whole-file rename: the original is
// always either untouched or completely replaced. A crash leaves at most a
// hidden spare behind, which no "*.MSG" search matches and the next run
// unlinks before it makes its own.
#pragma once

#include <string>

namespace rovane {

class FileReplacer {
 public:
  explicit FileReplacer(std::string dir);
  ~FileReplacer();  // removes the spare
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  // Gives `path` (a file of this directory) the contents `bytes`, keeping
  // its permissions. On failure `path` is untouched and `error` says what
  // failed.
  bool Replace(const std::string& path, const std::string& bytes, std::string& error);

 private:
  std::string SpareName(int which) const;
  bool WriteTemporary(const std::string& tmp, bool reuse, const std::string& bytes,
                      std::string& error);

  std::string dir_;
  int spare_ = -1;  // which of the two spare names holds a reusable file; -1 none
};

}  // namespace rovane
