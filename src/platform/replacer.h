// Replaces many files of one directory, each atomically: the new contents
// go to a hidden temporary that is renamed over the original.
//
// Freeing a replaced file's blocks and allocating new ones for every file
// is what such a run costs most (on a file system mounted with online
// discard each free waits for the disk). So each replaced file is kept,
// hard-linked under a hidden spare name, and overwritten in place as a
// later temporary. Every step is still a whole-file rename: the original
// is always either untouched or completely replaced. Where the file system
// can swap two names in one step, the temporary and the file are swapped,
// which leaves the old file under the spare's name at once.
//
// Replaces come in batches (docs/durability.md): several are prepared, the
// temporaries made durable together, the names renamed, the directory
// synced. A spare is overwritten only once the directory sync after the
// swap that freed it is done: until then a power cut may give the
// message's name back to the old file, which must still hold its bytes.
// With syncing off (platform/sync.h) a spare is reused at once.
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
#include <memory>
#include <string>
#include <vector>

#include "platform/dir_handle.h"
#include "platform/result.h"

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

// The spares that the replacers of one pass hand on from directory to
// directory: a replaced file whose swap is durable, written in place as a
// temporary of the next replacer that needs one and swapped with that
// directory's file across the two directories (of one file system), frees
// nothing, where a file removed at the end of each directory would wait
// for the disk once per message. What is left at the end is removed.
class SparePool {
 public:
  SparePool() = default;
  SparePool(const SparePool&) = delete;
  SparePool& operator=(const SparePool&) = delete;
  ~SparePool();

  // Removes the spares left, of the pool and of the replacers that ended
  // with it; those that could not be removed, each with its reason (they
  // stay behind, hidden, for a later run to remove).
  std::vector<Error> Empty();

 private:
  friend class FileReplacer;
  struct Spare {
    std::shared_ptr<DirHandle> dir;  // where it is, kept open
    std::string name;
    std::int64_t size = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    unsigned long long fs = 0;  // its file system (platform/sync.h)
  };
  std::vector<Spare> spares_;
  std::vector<Error> failed_;  // removals that failed, not said yet
};

class FileReplacer {
 public:
  // Opens `dir` and removes the spares that ended runs left there.
  explicit FileReplacer(const std::string& dir);
  // Works in `dir`, which the caller keeps open for the replacer's life
  // and has just listed as `listing`: the stale spares found there go.
  FileReplacer(const DirHandle& dir, const std::vector<NameEntry>& listing);
  ~FileReplacer();  // drops what is prepared, removes the spares
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  // Gives `path` (a file of this directory) the contents `bytes`, keeping
  // its permissions, and its owner and group where this process may give
  // them (root any, another user a group of its own), durably: Prepare, SyncTemporaries, Commit, SyncNames.
  // On failure `path` is untouched and the error says what failed and why.
  Status Replace(const std::string& path, const std::string& bytes);

  // The steps of a batch, so that a caller can do what must come first
  // (write and sync the records the marks stand for) in between, with
  // nothing but the renames left after it.
  // Prepare writes one more temporary of the batch (without `facts` the
  // file is looked at here); a failure leaves the batch as it was.
  Status Prepare(const std::string& path, const std::string& bytes);
  Status Prepare(const std::string& path, const std::string& bytes, const FileFacts& facts);
  // The prepared temporaries on the disk: one sync of the file system
  // where the system has it (set_batched), else each was synced already.
  Status SyncTemporaries();
  // Renames the temporaries over their files in the order prepared. On a
  // failure the files before it are replaced, that one and the rest are
  // untouched and their temporaries gone; committed() tells how many went.
  Status Commit();
  // The renames on the disk (the directory synced); the spares they freed
  // may be overwritten from now on.
  Status SyncNames();
  // The same where the caller made the renames durable itself, by a sync
  // of the whole file system that holds the directory.
  void NamesSynced() { SparesReusable(); }
  // Drops every prepared temporary; the files stay as they are.
  void Abandon();
  // Drops the temporary prepared last.
  void AbandonLast();

  std::size_t prepared() const { return pending_.size(); }
  std::size_t committed() const { return committed_; }

  // Whether the file system is asked to swap names; where it cannot, this
  // turns off by itself and the link-then-rename way is taken.
  void set_swap(bool on) { exchange_ = on; }
  // Temporaries are left to one SyncTemporaries of the file system rather
  // than synced one by one; only where FileSystemSyncs() (platform/sync.h).
  void set_batched(bool on);
  // Spares come from `pool` when this directory has none, and go to it
  // when the replacer ends; the pool must outlive the replacer.
  void set_pool(SparePool* pool) { pool_ = pool; }
  // Whether SyncTemporaries syncs the whole file system that holds `fd`
  // too (it is batched, and `fd` is on the directory's file system).
  bool SyncsFileSystemOf(int fd) const;

 private:
  struct Held {            // what a spare holds
    std::int64_t size = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
  };
  struct Slot {
    std::string name;      // hidden name in the directory
    bool present = false;  // something may have that name now
    Held held;             // when it is a spare
    // A spare from the pool stays in the directory it came from (one of
    // the same file system): a swap moves names across directories.
    std::shared_ptr<DirHandle> home;
  };
  // One prepared replace: the file's name in the directory and its path,
  // the slot of its temporary, and the slot the file is kept under (-1
  // none) where names are not swapped.
  struct Pending {
    std::string target;
    std::string target_path;
    int tmp = -1;
    int kept = -1;
    FileFacts facts;
  };

  std::string PathOf(const std::string& name) const;
  FileFacts LookAt(const std::string& name) const;
  int FreeSlot();
  Expected<int> OpenTemporary(int slot, bool& reused);
  Status WriteTemporary(int slot, bool reused, const std::string& bytes, const FileFacts& facts);
  int KeepAsSpare(const std::string& target, const FileFacts& facts);
  int Remove(int slot);
  void Drop(Pending& p);
  int SwapOrRename(Pending& p, bool& swapped);
  void SparesReusable();
  bool KeepOwner(int fd, bool reused, const Held& held, const FileFacts& facts);
  int SpareFromPool(std::int64_t size, bool whole);
  int TakeSpare(std::int64_t size);
  void LearnFileSystem();
  int SlotDir(int slot) const;
  std::string SlotPath(int slot) const;
  void SparesToPool();

  DirHandle own_;
  const DirHandle* dir_ = nullptr;
  int open_errno_ = 0;  // why `own_` could not be opened
  std::vector<Slot> slots_;
  std::vector<int> spares_;  // may be overwritten as the next temporaries
  std::vector<int> freed_;   // hold replaced files whose swap is not durable yet
  std::vector<Pending> pending_;
  std::size_t committed_ = 0;
  bool exchange_ = true;  // the file system swaps two names in one step
  bool batched_ = false;
  std::int64_t block_ = 4096;  // the file system's unit of allocation
  unsigned long long fs_ = 0;  // which file system holds the directory
  SparePool* pool_ = nullptr;
  // The last owner and group this process was refused, not asked again
  // for every file of the same owner.
  bool refused_ = false;
  uid_t refused_uid_ = 0;
  gid_t refused_gid_ = 0;
};

}  // namespace rovane
