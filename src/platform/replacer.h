// Replaces many files of one directory, each atomically: the new contents
// go to a hidden temporary that is renamed over the original.
//
// Freeing a replaced file's blocks and allocating new ones for every file
// is what such a run costs most (on a file system mounted with online
// discard each free waits for the disk). So each replaced file is kept,
// hard-linked under a hidden spare name, and overwritten in place as the
// next temporary. Every step is still a whole-file rename: the original is
// always either untouched or completely replaced.
//
// The two spare names carry the process id and a token of this run
// (platform/run_names.h), so no other run and no other replacer ever uses
// them. A run that was stopped may leave one behind; no "*.MSG" search
// matches it, and the next replacer made for that directory removes it
// (never one of a run that is still alive).
#pragma once

#include <string>

#include "platform/failure.h"

namespace rovane {

class FileReplacer {
 public:
  // Removes the spares that ended runs left in `dir`.
  explicit FileReplacer(std::string dir);
  ~FileReplacer();  // removes the spare
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  // Gives `path` (a file of this directory) the contents `bytes`, keeping
  // its permissions: Prepare, then Commit. On failure `path` is untouched
  // and `error` says what failed and why.
  bool Replace(const std::string& path, const std::string& bytes, Failure& error);

  // The two halves of Replace, so that a caller can do what must come
  // first (write the record a mark stands for) in between, with nothing
  // but the rename left to do after it. Prepare writes the temporary;
  // Commit renames it over `path`; Abandon drops a prepared temporary and
  // leaves `path` as it is.
  bool Prepare(const std::string& path, const std::string& bytes, Failure& error);
  bool Commit(Failure& error);
  void Abandon();

 private:
  std::string SpareName(int which) const;
  bool WriteTemporary(const std::string& tmp, bool reuse, const std::string& bytes,
                      Failure& error);

  std::string dir_;
  std::string names_[2];
  int spare_ = -1;  // which of the two spare names holds a reusable file; -1 none
  // The prepared replace: the file, the slot of its temporary, and whether
  // the file is kept under the other slot's name.
  std::string target_;
  int tmp_slot_ = -1;
  bool kept_ = false;
};

// Removes the hidden spares of ended runs in `dir` (platform/run_names.h);
// anything there that is not a file or a link is left alone.
void RemoveStaleSpares(const std::string& dir);

}  // namespace rovane
