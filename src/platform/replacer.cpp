#include "platform/replacer.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/path.h"
#include "platform/power_cut.h"
#include "platform/raw_io.h"
#include "platform/remove_many.h"
#include "platform/run_names.h"
#include "platform/sync.h"

namespace rovane {
namespace {

constexpr const char* kSpareKind = "spare";

// An error on `path` whose message names the step: "can't write <path>".
Error Failed(const char* step, const std::string& path, int reason) {
  return ErrorOf(path, reason, step + path);
}

// Whether this process may write the file and give it another file's
// permissions later, as the next temporary: root, or its owner with write
// permission. Only a guess (access lists are not read): a wrong one costs
// a fresh temporary, never a failure.
bool MayReuse(const struct stat& st) {
  static const uid_t uid = ::geteuid();
  return uid == 0 || (st.st_uid == uid && (st.st_mode & S_IWUSR) != 0);
}

// How badly a spare of `has` bytes takes `size` bytes, worst class first:
// cut by whole blocks of `block` bytes, which frees them (on a file system
// mounted with online discard each free waits for the disk); grown by
// whole blocks, which allocates them and spends a smaller spare that a
// smaller message would have taken whole; cut within its last block (one
// call more); neither. Within a class, the fewer bytes changed the better.
constexpr std::int64_t kTrims = std::int64_t{1} << 40, kGrows = kTrims * 2, kCuts = kTrims * 3;

std::int64_t Misfit(std::int64_t has, std::int64_t size, std::int64_t block) {
  // The sizes of as many blocks as `size` takes: (last - block, last].
  const std::int64_t last = (size + block - 1) / block * block;
  if (has > last) return kCuts + (has - size);
  if (has <= last - block) return kGrows + (size - has);
  return has > size ? kTrims + (has - size) : size - has;
}

// Of spares of these sizes, the one to hold `size` bytes: the least misfit.
template <typename SizeOf>
std::size_t BestFit(std::size_t count, std::int64_t size, std::int64_t block, SizeOf size_of) {
  std::size_t best = count;
  std::int64_t least = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t m = Misfit(size_of(i), size, block);
    if (best == count || m < least) {
      best = i;
      least = m;
      if (m == 0) break;
    }
  }
  return best;
}

// Spares kept at most, in one directory and the pool, rather than cutting
// one: a few of each size of the messages.
constexpr std::size_t kMaxSpares = 32;

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileFacts FactsOf(const struct stat& st, bool linked) {
  FileFacts f;
  f.exists = true;
  f.file = S_ISREG(st.st_mode);
  f.mode = st.st_mode & 07777;
  f.uid = st.st_uid;
  f.gid = st.st_gid;
  f.size = static_cast<std::int64_t>(st.st_size);
  f.sole = !linked && S_ISREG(st.st_mode) && st.st_nlink == 1 && MayReuse(st);
  return f;
}

FileReplacer::FileReplacer(const std::string& dir) : dir_(&own_) {
  std::vector<NameEntry> listing;
  if (Status opened = own_.Open(dir); !opened) {
    open_errno_ = opened.error().reason;  // every Prepare then fails with it
    return;
  }
  if (own_.List(listing)) RemoveStaleHiddenFiles(own_, listing, kSpareKind);
  LearnFileSystem();
}

FileReplacer::FileReplacer(const DirHandle& dir, const std::vector<NameEntry>& listing)
    : dir_(&dir) {
  RemoveStaleHiddenFiles(dir, listing, kSpareKind);
  LearnFileSystem();
}

// Once: a directory stays on its file system while it is open.
void FileReplacer::LearnFileSystem() {
  struct stat st;
  if (!dir_->IsOpen() || ::fstat(dir_->fd(), &st) != 0) return;
  fs_ = static_cast<unsigned long long>(st.st_dev);
  if (st.st_blksize > 0) block_ = st.st_blksize;
}

FileReplacer::~FileReplacer() {
  Abandon();
  SparesToPool();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const int slot = static_cast<int>(i);
    // One left behind is the pool's to say, where there is one.
    if (const int reason = Remove(slot); reason != 0 && pool_) {
      pool_->failed_.push_back(ErrorOf(SlotPath(slot), reason));
    }
  }
}

// Spares that cannot be removed stay behind hidden, for a later run to
// remove; no reader takes a hidden name, and a destructor has no one to tell.
SparePool::~SparePool() { (void)Empty(); }

std::vector<Error> SparePool::Empty() {
  std::vector<Error> left = std::move(failed_);
  failed_.clear();
  std::vector<NameToRemove> names;
  names.reserve(spares_.size());
  for (const Spare& s : spares_) names.push_back({s.dir->fd(), s.name});
  const std::vector<int> reasons = RemoveMany(names);
  for (std::size_t i = 0; i < spares_.size(); ++i) {
    const Spare& s = spares_[i];
    if (reasons[i] != 0) left.push_back(ErrorOf(s.dir->PathOf(s.name), reasons[i]));
  }
  spares_.clear();
  return left;
}

// The durable spares stay where they are, under their names, for the
// replacers of the directories that follow.
void FileReplacer::SparesToPool() {
  if (!pool_ || spares_.empty() || !dir_->IsOpen()) return;
  auto here = std::make_shared<DirHandle>();
  if (!here->Open(dir_->path())) return;
  for (int slot : spares_) {
    Slot& s = slots_[slot];
    if (!s.present) continue;
    pool_->spares_.push_back(
        {s.home ? s.home : here, s.name, s.held.size, s.held.mode, s.held.uid, s.held.gid, fs_});
    s.present = false;  // the pool's now
  }
  spares_.clear();
}

// A spare of the pool, left where it is; its slot, or -1 when there is
// none of this directory's file system (one of another goes), or, with
// `whole`, none that takes `size` bytes without being cut.
int FileReplacer::SpareFromPool(std::int64_t size, bool whole) {
  while (pool_ && !pool_->spares_.empty() && dir_->IsOpen()) {
    std::vector<SparePool::Spare>& all = pool_->spares_;
    const std::size_t pick =
        BestFit(all.size(), size, block_, [&](std::size_t i) { return all[i].size; });
    if (whole && Misfit(all[pick].size, size, block_) >= kCuts) return -1;
    std::swap(all[pick], all.back());
    SparePool::Spare s = std::move(all.back());
    all.pop_back();
    if (s.fs != fs_) {
      const Status removed = UnlinkAt(s.dir->fd(), s.name);
      if (!removed && removed.error().reason != ENOENT) {
        pool_->failed_.push_back(ErrorOf(s.dir->PathOf(s.name), removed.error().reason));
      }
      continue;
    }
    slots_.push_back(Slot{s.name, true, {s.size, s.mode, s.uid, s.gid}, s.dir});
    return static_cast<int>(slots_.size() - 1);
  }
  return -1;
}

// The spare to write `size` bytes into, taken off the list, or -1 for a
// new file: one that need not be cut, of this directory or of the pool;
// else a new file while there are few spares, and past that the one cut
// least.
int FileReplacer::TakeSpare(std::int64_t size) {
  const auto size_of = [&](std::size_t i) { return slots_[spares_[i]].held.size; };
  const std::size_t pick = BestFit(spares_.size(), size, block_, size_of);
  const bool cut = pick == spares_.size() || Misfit(size_of(pick), size, block_) >= kCuts;
  if (cut) {
    if (const int moved = SpareFromPool(size, true); moved >= 0) return moved;
    const std::size_t held = spares_.size() + (pool_ ? pool_->spares_.size() : 0);
    if (held < kMaxSpares) return -1;
    if (spares_.empty()) return SpareFromPool(size, false);
  }
  std::swap(spares_[pick], spares_.back());
  const int slot = spares_.back();
  spares_.pop_back();
  return slot;
}

void FileReplacer::set_batched(bool on) { batched_ = on && FileSystemSyncs(); }

bool FileReplacer::SyncsFileSystemOf(int fd) const {
  return batched_ && Syncing() && dir_->IsOpen() && FileSystemOf(fd) == fs_;
}

std::string FileReplacer::PathOf(const std::string& name) const { return JoinPath(dir_->path(), name); }

int FileReplacer::SlotDir(int slot) const {
  const Slot& s = slots_[slot];
  return s.home ? s.home->fd() : dir_->fd();
}

std::string FileReplacer::SlotPath(int slot) const {
  const Slot& s = slots_[slot];
  return s.home ? s.home->PathOf(s.name) : PathOf(s.name);
}

// 0, or the reason the name is still there.
int FileReplacer::Remove(int slot) {
  Slot& s = slots_[slot];
  if (!s.present) return 0;
  const Status removed = UnlinkAt(SlotDir(slot), s.name);
  if (!removed && removed.error().reason != ENOENT) return removed.error().reason;
  s.present = false;
  return 0;
}

// A slot whose name nothing has, a new one when all are in use.
int FileReplacer::FreeSlot() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].present) return static_cast<int>(i);
  }
  slots_.push_back(Slot{HiddenRunName(kSpareKind), false, {}, nullptr});
  return static_cast<int>(slots_.size() - 1);
}

FileFacts FileReplacer::LookAt(const std::string& name) const {
  struct stat st;
  if (::fstatat(dir_->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  if (!S_ISLNK(st.st_mode)) return FactsOf(st, false);
  // A link keeps the permissions of what it points to.
  if (::fstatat(dir_->fd(), name.c_str(), &st, 0) != 0) return {};
  return FactsOf(st, true);
}

Status FileReplacer::Replace(const std::string& path, const std::string& bytes) {
  if (Status prepared = Prepare(path, bytes); !prepared) return prepared;
  if (Status synced = SyncTemporaries(); !synced) {
    Abandon();
    return synced;
  }
  if (Status committed = Commit(); !committed) return committed;
  return SyncNames();
}

Status FileReplacer::Prepare(const std::string& path, const std::string& bytes) {
  return Prepare(path, bytes, LookAt(BaseName(path)));
}

// The spare when there is one and it can still be written, else a new
// file under the slot's name.
Expected<int> FileReplacer::OpenTemporary(int slot, bool& reused) {
  Slot& s = slots_[slot];
  if (!dir_->IsOpen()) return Failed("can't create ", PathOf(s.name), open_errno_);
  if (reused) {
    Expected<int> fd = OpenToWriteAt(SlotDir(slot), s.name);
    if (fd) return fd;
    const int reason = fd.error().reason;
    if (reason != EACCES && reason != EPERM) return Failed("can't create ", SlotPath(slot), reason);
    reused = false;  // its permissions were not what they seemed
  }
  Remove(slot);  // whatever a failed replace may have left
  if (s.home) {  // a new file is made here, under a name of this directory
    s.home.reset();
    s.name = HiddenRunName(kSpareKind);
  }
  Expected<int> fd = CreateAt(dir_->fd(), s.name);
  if (!fd && fd.error().reason == EEXIST && UnlinkAt(dir_->fd(), s.name)) {
    fd = CreateAt(dir_->fd(), s.name);
  }
  if (!fd) return Failed("can't create ", PathOf(s.name), fd.error().reason);
  s.present = true;
  return fd;
}

// Gives the temporary the replaced file's owner and group where they
// differ from its own: a fresh temporary is this process's, a reused spare
// the file's it was. Only root may give another owner; any other user
// asks for the group alone, which the system grants for a group of its
// own. A refusal leaves the temporary's own, and the mark goes on.
// Whether the owner changed, since a change may clear the set-id bits.
bool FileReplacer::KeepOwner(int fd, bool reused, const Held& held, const FileFacts& facts) {
  static const uid_t euid = ::geteuid();
  static const gid_t egid = ::getegid();
  const uid_t has_uid = reused ? held.uid : euid;
  const gid_t has_gid = reused ? held.gid : egid;
  const bool root = euid == 0;
  const bool uid_differs = root && facts.uid != has_uid;
  if (!uid_differs && facts.gid == has_gid) return false;
  if (refused_ && refused_uid_ == facts.uid && refused_gid_ == facts.gid) return false;
  if (::fchown(fd, uid_differs ? facts.uid : static_cast<uid_t>(-1), facts.gid) == 0) return true;
  refused_ = true;
  refused_uid_ = facts.uid;
  refused_gid_ = facts.gid;
  return false;
}

// A spare is overwritten from its start and cut to the new size only
// when it was longer, so its blocks are reused instead of freed and
// allocated again. It takes the permissions of the file it replaces.
Status FileReplacer::WriteTemporary(int slot, bool reused, const std::string& bytes,
                                    const FileFacts& facts) {
  const Held held = slots_[slot].held;
  const Expected<int> opened = OpenTemporary(slot, reused);
  if (!opened) return opened.error();
  const int fd = *opened;
  Status ok = WriteAll(fd, bytes.data(), bytes.size());
  if (ok && reused && held.size > static_cast<std::int64_t>(bytes.size())) {
    ok = TruncateFd(fd, static_cast<std::int64_t>(bytes.size()));
  }
  const bool chowned = ok && facts.exists && KeepOwner(fd, reused, held, facts);
  const bool chmod = facts.exists && (!reused || chowned || held.mode != facts.mode);
  // Kept where the file system can hold them; one that cannot (a FAT
  // volume refuses some modes) leaves the file's own, and the mark goes on.
  if (ok && chmod) (void)::fchmod(fd, facts.mode);
  if (ok && !batched_) ok = SyncData(fd);
  if (Status closed = CloseFd(fd); ok && !closed) ok = closed;
  if (!ok) return Failed("can't write ", SlotPath(slot), ok.error().reason);
  return {};
}

// Keeps the file about to be replaced under a spare's name; the slot, or
// -1. Without hard links this is skipped, and the replace still works.
int FileReplacer::KeepAsSpare(const std::string& target, const FileFacts& facts) {
  if (!facts.sole) return -1;
  const int slot = FreeSlot();
  Slot& s = slots_[slot];
  crash::Point();
  power::BeforeDirChange(dir_->fd(), s.name.c_str());
  if (::linkat(dir_->fd(), target.c_str(), dir_->fd(), s.name.c_str(), 0) != 0) return -1;
  s.present = true;
  return slot;
}

Status FileReplacer::Prepare(const std::string& path, const std::string& bytes,
                             const FileFacts& facts) {
  const int spare = TakeSpare(static_cast<std::int64_t>(bytes.size()));
  const bool reused = spare >= 0;
  const int slot = reused ? spare : FreeSlot();
  if (Status written = WriteTemporary(slot, reused, bytes, facts); !written) {
    Remove(slot);
    return written;
  }
  Pending p{BaseName(path), path, slot, -1, facts};
  slots_[slot].held = {};
  if (!exchange_) p.kept = KeepAsSpare(p.target, facts);
  pending_.push_back(std::move(p));
  return {};
}

Status FileReplacer::SyncTemporaries() {
  if (!batched_ || pending_.empty()) return {};
  const Status synced = SyncFileSystem(dir_->fd());
  if (synced) return {};
  return Failed("can't write ", SlotPath(pending_.front().tmp), synced.error().reason);
}

// Swaps the temporary and the file in one step: the file has its new
// contents, and the temporary's name holds the old ones, ready to be a
// later spare, without a second name linked first. Where the file system
// cannot swap names, the file is linked as the spare and the temporary
// renamed over it. Returns 0 or the reason of the failure.
int FileReplacer::SwapOrRename(Pending& p, bool& swapped) {
  const int fd = dir_->fd();
  const int tmp_fd = SlotDir(p.tmp);
  const Slot& tmp = slots_[p.tmp];
  swapped = false;
  crash::Point();
  if (fault::Hit(fault::Op::Rename)) return fault::Errno(fault::Op::Rename, EIO);
  power::BeforeDirChange(fd, p.target.c_str());
  // Only a file is swapped: a rename over anything else fails as it should.
  if (exchange_ && p.facts.file) {
    power::BeforeDirChange(tmp_fd, tmp.name.c_str());
    if (::renameat2(tmp_fd, tmp.name.c_str(), fd, p.target.c_str(), RENAME_EXCHANGE) == 0) {
      swapped = true;
      return 0;
    }
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      exchange_ = false;
      p.kept = KeepAsSpare(p.target, p.facts);
    } else if (errno != ENOENT) {  // gone since it was read: a plain rename
      return errno;
    }
  }
  power::BeforeDirChange(tmp_fd, tmp.name.c_str());
  return ::renameat(tmp_fd, tmp.name.c_str(), fd, p.target.c_str()) == 0 ? 0 : errno;
}

void FileReplacer::Drop(Pending& p) {
  Remove(p.tmp);
  if (p.kept >= 0) Remove(p.kept);  // only a second name of the untouched file
}

Status FileReplacer::Commit() {
  committed_ = 0;
  if (pending_.empty()) return Failed("nothing prepared to replace in ", dir_->path(), EINVAL);
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    bool swapped = false;
    if (const int errnum = SwapOrRename(p, swapped); errnum != 0) {
      const std::string tmp = SlotPath(p.tmp);
      Error error = ErrorOf(tmp, errnum, "can't rename " + tmp + " to " + p.target_path);
      for (std::size_t j = i; j < pending_.size(); ++j) Drop(pending_[j]);
      pending_.clear();
      if (!Syncing()) SparesReusable();
      return error;
    }
    // The old file is now under the temporary's name (swapped) or under
    // the kept slot's (linked); one with other names is never written into.
    const bool keep = swapped ? p.facts.sole : p.kept >= 0;
    if (!swapped) slots_[p.tmp].present = false;
    if (swapped && !keep) Remove(p.tmp);
    if (keep) {
      const int spare = swapped ? p.tmp : p.kept;
      slots_[spare].held = {p.facts.size, p.facts.mode, p.facts.uid, p.facts.gid};
      freed_.push_back(spare);
    }
    ++committed_;
  }
  pending_.clear();
  if (!Syncing()) SparesReusable();
  return {};
}

Status FileReplacer::SyncNames() {
  if (Status synced = SyncDir(dir_->fd()); !synced) {
    return Failed("can't sync ", dir_->path(), synced.error().reason);
  }
  SparesReusable();
  return {};
}

void FileReplacer::SparesReusable() {
  spares_.insert(spares_.end(), freed_.begin(), freed_.end());
  freed_.clear();
}

void FileReplacer::AbandonLast() {
  if (pending_.empty()) return;
  Drop(pending_.back());
  pending_.pop_back();
}

void FileReplacer::Abandon() {
  for (Pending& p : pending_) Drop(p);
  pending_.clear();
}

}  // namespace rovane
