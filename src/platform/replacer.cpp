#include "platform/replacer.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/fs.h"
#include "platform/raw_io.h"
#include "platform/run_names.h"

namespace rovane {
namespace {

constexpr const char* kSpareKind = "spare";

Failure Failed(const std::string& what, int errnum) { return Failure{what, errnum}; }

// Whether this process may write the file and give it another file's
// permissions later, as the next temporary: root, or its owner with write
// permission. Only a guess (access lists are not read): a wrong one costs
// a fresh temporary, never a failure.
bool MayReuse(const struct stat& st) {
  static const uid_t uid = ::geteuid();
  return uid == 0 || (st.st_uid == uid && (st.st_mode & S_IWUSR) != 0);
}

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
  slots_[0].name = HiddenRunName(kSpareKind);
  slots_[1].name = HiddenRunName(kSpareKind);
  std::vector<NameEntry> listing;
  if (!own_.Open(dir)) {
    open_errno_ = errno;  // every Prepare then fails with it
    return;
  }
  if (own_.List(listing)) RemoveStaleHiddenFiles(own_, listing, kSpareKind);
}

FileReplacer::FileReplacer(const DirHandle& dir, const std::vector<NameEntry>& listing)
    : dir_(&dir) {
  slots_[0].name = HiddenRunName(kSpareKind);
  slots_[1].name = HiddenRunName(kSpareKind);
  RemoveStaleHiddenFiles(dir, listing, kSpareKind);
}

FileReplacer::~FileReplacer() {
  Abandon();
  if (spare_ >= 0) Remove(spare_);
}

std::string FileReplacer::PathOf(const std::string& name) const { return JoinPath(dir_->path(), name); }

void FileReplacer::Remove(int slot) {
  Slot& s = slots_[slot];
  if (!s.present) return;
  if (UnlinkAt(dir_->fd(), s.name) || errno == ENOENT) s.present = false;
}

FileFacts FileReplacer::LookAt(const std::string& name) const {
  struct stat st;
  if (::fstatat(dir_->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  if (!S_ISLNK(st.st_mode)) return FactsOf(st, false);
  // A link keeps the permissions of what it points to.
  if (::fstatat(dir_->fd(), name.c_str(), &st, 0) != 0) return {};
  return FactsOf(st, true);
}

bool FileReplacer::Replace(const std::string& path, const std::string& bytes, Failure& error) {
  return Prepare(path, bytes, error) && Commit(error);
}

bool FileReplacer::Prepare(const std::string& path, const std::string& bytes, Failure& error) {
  return Prepare(path, bytes, LookAt(BaseName(path)), error);
}

// The spare when there is one and it can still be written, else a new
// file under the slot's name.
int FileReplacer::OpenTemporary(int slot, bool& reused, Failure& error) {
  Slot& s = slots_[slot];
  if (!dir_->IsOpen()) {
    error = Failed("can't create " + PathOf(s.name), open_errno_);
    return -1;
  }
  if (reused) {
    const int fd = OpenToWriteAt(dir_->fd(), s.name);
    if (fd >= 0) return fd;
    if (errno != EACCES && errno != EPERM) {
      error = Failed("can't create " + PathOf(s.name), errno);
      return -1;
    }
    reused = false;  // its permissions were not what they seemed
  }
  Remove(slot);  // whatever a failed replace may have left
  int fd = CreateAt(dir_->fd(), s.name);
  if (fd < 0 && errno == EEXIST && UnlinkAt(dir_->fd(), s.name)) fd = CreateAt(dir_->fd(), s.name);
  if (fd < 0) {
    error = Failed("can't create " + PathOf(s.name), errno);
    return -1;
  }
  s.present = true;
  return fd;
}

// Gives the temporary the replaced file's owner and group where they
// differ from its own: a fresh temporary is this process's, a reused spare
// the file's it was. Only root may give another owner; any other user
// asks for the group alone, which the system grants for a group of its
// own. A refusal leaves the temporary's own, and the mark goes on.
// Whether the owner changed, since a change may clear the set-id bits.
bool FileReplacer::KeepOwner(int fd, bool reused, const FileFacts& facts) {
  static const uid_t euid = ::geteuid();
  static const gid_t egid = ::getegid();
  const uid_t has_uid = reused ? spare_held_.uid : euid;
  const gid_t has_gid = reused ? spare_held_.gid : egid;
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

// The spare is overwritten from its start and cut to the new size only
// when it was longer, so its blocks are reused instead of freed and
// allocated again. It takes the permissions of the file it replaces.
bool FileReplacer::WriteTemporary(int slot, const std::string& bytes, const FileFacts& facts,
                                  Failure& error) {
  bool reused = spare_ == slot;
  const int fd = OpenTemporary(slot, reused, error);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  if (ok && reused && spare_held_.size > static_cast<std::int64_t>(bytes.size())) {
    ok = TruncateFd(fd, static_cast<std::int64_t>(bytes.size()));
  }
  const bool chowned = ok && facts.exists && KeepOwner(fd, reused, facts);
  const bool chmod = facts.exists && (!reused || chowned || spare_held_.mode != facts.mode);
  // Kept where the file system can hold them; one that cannot (a FAT
  // volume refuses some modes) leaves the file's own, and the mark goes on.
  if (ok && chmod) (void)::fchmod(fd, facts.mode);
  int errnum = ok ? 0 : errno;
  if (!CloseFd(fd) && ok) {
    ok = false;
    errnum = errno;
  }
  if (!ok) error = Failed("can't write " + PathOf(slots_[slot].name), errnum);
  return ok;
}

// Keeps the file about to be replaced as the next spare. Without hard
// links this is skipped, and the replace still works.
void FileReplacer::KeepAsSpare(int slot) {
  kept_ = false;
  if (!target_facts_.sole) return;
  Remove(slot);
  Slot& s = slots_[slot];
  crash::Point();
  if (::linkat(dir_->fd(), target_.c_str(), dir_->fd(), s.name.c_str(), 0) != 0) return;
  s.present = true;
  kept_ = true;
}

bool FileReplacer::Prepare(const std::string& path, const std::string& bytes,
                           const FileFacts& facts, Failure& error) {
  Abandon();
  const int tmp_slot = spare_ >= 0 ? spare_ : (slots_[0].present && !slots_[1].present ? 1 : 0);
  const bool ok = WriteTemporary(tmp_slot, bytes, facts, error);
  spare_ = -1;  // whatever happened, the old spare is used up
  if (!ok) {
    Remove(tmp_slot);
    return false;
  }
  target_ = BaseName(path);
  target_path_ = path;
  tmp_slot_ = tmp_slot;
  target_facts_ = facts;
  if (!exchange_) KeepAsSpare(1 - tmp_slot);
  return true;
}

// Swaps the temporary and the file in one step: the file has its new
// contents, and the temporary's name holds the old ones, ready to be the
// next spare, without a second name linked first. Where the file system
// cannot swap names, the file is linked as the spare and the temporary
// renamed over it. Returns 0 or the reason of the failure.
int FileReplacer::SwapOrRename(bool& swapped) {
  const int fd = dir_->fd();
  const Slot& tmp = slots_[tmp_slot_];
  swapped = false;
  crash::Point();
  if (fault::Hit(fault::Op::Rename)) return EIO;
  // Only a file is swapped: a rename over anything else fails as it should.
  if (exchange_ && target_facts_.file) {
    if (::renameat2(fd, tmp.name.c_str(), fd, target_.c_str(), RENAME_EXCHANGE) == 0) {
      swapped = true;
      return 0;
    }
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      exchange_ = false;
      KeepAsSpare(1 - tmp_slot_);
    } else if (errno != ENOENT) {  // gone since it was read: a plain rename
      return errno;
    }
  }
  return ::renameat(fd, tmp.name.c_str(), fd, target_.c_str()) == 0 ? 0 : errno;
}

bool FileReplacer::Commit(Failure& error) {
  if (tmp_slot_ < 0) {
    error = Failed("nothing prepared to replace in " + dir_->path(), EINVAL);
    return false;
  }
  Slot& tmp = slots_[tmp_slot_];
  bool swapped = false;
  if (const int errnum = SwapOrRename(swapped); errnum != 0) {
    error = Failed("can't rename " + PathOf(tmp.name) + " to " + target_path_, errnum);
    Abandon();
    return false;
  }
  // The old file is now under the temporary's name (swapped) or under the
  // other slot's (kept by a link); one with other names is never written into.
  const bool keep = swapped ? target_facts_.sole : kept_;
  if (!swapped) tmp.present = false;
  if (swapped && !keep) Remove(tmp_slot_);
  if (keep) {
    spare_ = swapped ? tmp_slot_ : 1 - tmp_slot_;
    spare_held_ = {target_facts_.size, target_facts_.mode, target_facts_.uid, target_facts_.gid};
  }
  tmp_slot_ = -1;
  kept_ = false;
  target_.clear();
  return true;
}

void FileReplacer::Abandon() {
  if (tmp_slot_ < 0) return;
  Remove(tmp_slot_);
  if (kept_) Remove(1 - tmp_slot_);  // only a second name of the untouched file
  tmp_slot_ = -1;
  kept_ = false;
  target_.clear();
}

}  // namespace rovane
