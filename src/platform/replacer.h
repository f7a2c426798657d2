// Replaces many files of one directory, each atomically: the new contents
// go to a hidden temporary that is renamed over the original.
//
// Freeing a replaced file's blocks and allocating new ones for every file
// is what such a run costs most (on a file system mounted with online
// discard each free waits for the disk). So each replaced file is kept,
// hard-linked under a hidden spare name, and overwritten in place as the
// next temporary. Every step is still a whole-file rename: the original is
// always either untouched or completely replaced. Where the file system
// can swap two names in one step, the temporary and the file are swapped,
// which leaves the old file under the spare's name at once.
//
// All of it works relative to the open directory, and from what is known
// already: the facts of the file being replaced come from the caller's own
// look at it where it has one, and the replacer remembers what its two
// names hold, so nothing is looked up or removed in vain.
//
// The two spare names carry the process id and a token of this run
// (platform/run_names.h), so no other run and no other replacer ever uses
// them. A run that was stopped may leave one behind; no "*.MSG" search
// matches it, and the next replacer made for that directory removes it
// (never one of a run that is still alive).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dir_handle.h"
#include "platform/failure.h"

namespace rovane {

// What the replacer needs to know of the file it replaces.
struct FileFacts {
  bool exists = false;
  bool file = false;  // an ordinary file, or a link to one
  // An ordinary file of one name (no link, no second hard link) that this
  // process may write and owns (or root): only such a file is kept as the
  // next spare, since writing into it must change nothing else and it must
  // take the next file's permissions.
  bool sole = false;
  mode_t mode = 0;  // permission bits
  uid_t uid = 0;    // owner and group
  gid_t gid = 0;
  std::int64_t size = 0;
};

// The facts of a file from its status; `linked` when it was reached
// through a symbolic link.
FileFacts FactsOf(const struct stat& st, bool linked);

class FileReplacer {
 public:
  // Opens `dir` and removes the spares that ended runs left there.
  explicit FileReplacer(const std::string& dir);
  // Works in `dir`, which the caller keeps open for the replacer's life
  // and has just listed as `listing`: the stale spares found there go.
  FileReplacer(const DirHandle& dir, const std::vector<NameEntry>& listing);
  ~FileReplacer();  // removes the spare
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  // Gives `path` (a file of this directory) the contents `bytes`, keeping
  // its permissions, and its owner and group where this process may give
  // them (root any, another user a group of its own): Prepare, then Commit. On failure `path` is untouched
  // and `error` says what failed and why.
  bool Replace(const std::string& path, const std::string& bytes, Failure& error);

  // The two halves of Replace, so that a caller can do what must come
  // first (write the record a mark stands for) in between, with nothing
  // but the rename left to do after it. Prepare writes the temporary;
  // Commit renames it over `path`; Abandon drops a prepared temporary and
  // leaves `path` as it is. Without `facts`, the file is looked at here.
  bool Prepare(const std::string& path, const std::string& bytes, Failure& error);
  bool Prepare(const std::string& path, const std::string& bytes, const FileFacts& facts,
               Failure& error);
  bool Commit(Failure& error);
  void Abandon();

  // Whether the file system is asked to swap names; where it cannot, this
  // turns off by itself and the link-then-rename way is taken.
  void set_swap(bool on) { exchange_ = on; }

 private:
  struct Slot {
    std::string name;      // hidden name in the directory
    bool present = false;  // something may have that name now
  };
  struct Held {            // what a spare holds
    std::int64_t size = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
  };

  std::string PathOf(const std::string& name) const;
  FileFacts LookAt(const std::string& name) const;
  int OpenTemporary(int slot, bool& reused, Failure& error);
  bool WriteTemporary(int slot, const std::string& bytes, const FileFacts& facts,
                      Failure& error);
  void KeepAsSpare(int slot);
  void Remove(int slot);
  int SwapOrRename(bool& swapped);
  bool KeepOwner(int fd, bool reused, const FileFacts& facts);

  DirHandle own_;
  const DirHandle* dir_ = nullptr;
  int open_errno_ = 0;  // why `own_` could not be opened
  Slot slots_[2];
  int spare_ = -1;  // the slot whose file may be overwritten as the next temporary; -1 none
  Held spare_held_;
  // The prepared replace: the file's name in the directory and its path,
  // the slot of its temporary, and whether the file is kept under the
  // other slot's name.
  std::string target_;
  std::string target_path_;
  int tmp_slot_ = -1;
  FileFacts target_facts_;
  bool kept_ = false;
  bool exchange_ = true;  // the file system swaps two names in one step
  // The last owner and group this process was refused, not asked again
  // for every file of the same owner.
  bool refused_ = false;
  uid_t refused_uid_ = 0;
  gid_t refused_gid_ = 0;
};

}  // namespace rovane
