#include "platform/power_cut.h"

#ifdef ROVANE_TEST_HOOKS

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <compare>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace rovane::power {
namespace {

constexpr std::size_t kSector = 512;

// A file: its inode, and when the inode was made where the file system
// tells it, since a run that removes a file soon gets its inode number
// again for a new one, which must not take the old file's contents.
struct Key {
  dev_t dev = 0;
  ino_t ino = 0;
  std::int64_t born_s = 0;
  std::uint32_t born_ns = 0;
  auto operator<=>(const Key&) const = default;
};

struct Contents {
  std::string bytes;
  mode_t mode = 0644;
};

// A directory's names as of its last sync (ordinary files only: folders
// and other entries are never touched by the model).
struct Dir {
  std::string path;
  std::map<std::string, Key> names;
};

bool enabled = false;
CutKind cut_kind = CutKind::Dropped;
unsigned long cut_seed = 0;
std::map<Key, Contents> durable;  // each file's contents as of its last sync
std::map<Key, Dir> dirs;          // each directory the run changed
// The descriptors written through, with the file each was open on: a sync
// of the file system reaches files of no name too.
std::map<int, Key> written;

// `name` of `dirfd` (the file `dirfd` itself where `name` is empty), never
// followed through a symbolic link; `regular` tells whether it is an
// ordinary file.
std::optional<Key> KeyAt(int dirfd, const char* name, bool* regular = nullptr) {
  struct statx sx;
  const int flags = AT_SYMLINK_NOFOLLOW | (*name == '\0' ? AT_EMPTY_PATH : 0);
  if (::statx(dirfd, name, flags, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0) {
    return std::nullopt;
  }
  Key k{makedev(sx.stx_dev_major, sx.stx_dev_minor), static_cast<ino_t>(sx.stx_ino)};
  if (sx.stx_mask & STATX_BTIME) {
    k.born_s = sx.stx_btime.tv_sec;
    k.born_ns = sx.stx_btime.tv_nsec;
  }
  if (regular) *regular = S_ISREG(sx.stx_mode);
  return k;
}

std::optional<Key> KeyOf(int fd) { return KeyAt(fd, ""); }

bool ReadFrom(int fd, std::string& out) {
  out.clear();
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t r = ::pread(fd, buf, sizeof buf, at);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return true;
    out.append(buf, static_cast<std::size_t>(r));
    at += r;
  }
}

// The contents of an open file, also of one opened only to be written.
Contents Current(int fd) {
  Contents c;
  struct stat st;
  if (::fstat(fd, &st) == 0) c.mode = st.st_mode & 07777;
  if (ReadFrom(fd, c.bytes)) return c;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int rfd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
  if (rfd >= 0) {
    ReadFrom(rfd, c.bytes);
    ::close(rfd);
  }
  return c;
}

std::string PathOf(int fd) {
  char buf[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(self.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The ordinary files of an open directory now.
std::map<std::string, Key> Entries(int dirfd) {
  std::map<std::string, Key> out;
  const int own = ::dup(dirfd);
  if (own < 0) return out;
  DIR* d = ::fdopendir(own);
  if (!d) {
    ::close(own);
    return out;
  }
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d)) {
    bool regular = false;
    const std::optional<Key> k = KeyAt(dirfd, e->d_name, &regular);
    if (!k || !regular) continue;
    out[e->d_name] = *k;
  }
  ::closedir(d);
  return out;
}

Contents CurrentAt(int dirfd, const std::string& name) {
  Contents c;
  const int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return c;
  c = Current(fd);
  ::close(fd);
  return c;
}

// The directory is known from here on: what it holds now was there before
// the run, so it is durable.
Dir& Track(int dirfd) {
  const Key key = KeyOf(dirfd).value_or(Key{});
  auto it = dirs.find(key);
  if (it != dirs.end()) return it->second;
  Dir& d = dirs[key];
  d.path = PathOf(dirfd);
  d.names = Entries(dirfd);
  for (const auto& [name, k] : d.names) {
    if (!durable.count(k)) durable[k] = CurrentAt(dirfd, name);
  }
  return d;
}

// The open directory that holds `name` relative to `dirfd`; -1 when none.
int ParentOf(int dirfd, const char* name) {
  const char* slash = std::strrchr(name, '/');
  std::string parent = slash ? std::string(name, static_cast<std::size_t>(slash - name)) : ".";
  if (parent.empty()) parent = "/";
  return ::openat(dirfd, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void SyncedNames(int dirfd, Dir& d) {
  d.names = Entries(dirfd);
  for (const auto& [name, k] : d.names) {
    // A file first seen here was made by the run and never written.
    if (!durable.count(k)) durable[k] = CurrentAt(dirfd, name);
  }
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdULL;
}

// The writes since the last sync reached the disk in order up to a
// sector boundary, nothing after it.
std::string Torn(const std::string& old, const std::string& now, const Key& k) {
  if (old == now) return old;
  const std::size_t sectors = (std::max(old.size(), now.size()) + kSector - 1) / kSector;
  const std::uint64_t h = Mix(Mix(cut_seed, k.ino), k.dev);
  const std::size_t boundary = kSector * static_cast<std::size_t>(h % (sectors + 1));
  const std::size_t from_new = std::min(boundary, now.size());
  std::string out = now.substr(0, from_new);
  if (old.size() > from_new) out += old.substr(from_new);
  return out;
}

bool WriteFileAt(int dirfd, const std::string& name, const std::string& bytes, mode_t mode) {
  const int fd = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = w > 0;
    if (ok) done += static_cast<std::size_t>(w);
  }
  ok = ::fchmod(fd, mode) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

}  // namespace

void Enable(CutKind kind, unsigned long seed) {
  enabled = true;
  cut_kind = kind;
  cut_seed = seed;
}

bool Enabled() { return enabled; }

void BeforeDirChange(int dirfd, const char* name) {
  if (!enabled) return;
  const int parent = ParentOf(dirfd, name);
  if (parent < 0) return;
  Track(parent);
  ::close(parent);
}

void BeforeFileChange(int fd) {
  if (!enabled) return;
  const std::optional<Key> k = KeyOf(fd);
  if (!k) return;
  if (!durable.count(*k)) durable[*k] = Current(fd);
  written[fd] = *k;
}

void BeforePathChange(const char* path) {
  if (!enabled) return;
  BeforeDirChange(AT_FDCWD, path);
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  BeforeFileChange(fd);
  ::close(fd);
}

namespace {

void FileSynced(int fd) {
  if (!enabled) return;
  if (const std::optional<Key> k = KeyOf(fd)) durable[*k] = Current(fd);
}

void DirSynced(int dirfd) {
  if (!enabled) return;
  SyncedNames(dirfd, Track(dirfd));
}

// Every file written and every directory known on the file system `dev`.
void AllSynced(dev_t dev) {
  if (!enabled) return;
  for (const auto& [fd, k] : written) {
    if (k.dev == dev && KeyOf(fd) == std::optional<Key>(k)) durable[k] = Current(fd);
  }
  for (auto& [key, d] : dirs) {
    if (key.dev != dev) continue;
    const int fd = ::open(d.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    SyncedNames(fd, d);
    for (const auto& [name, k] : d.names) durable[k] = CurrentAt(fd, name);
    ::close(fd);
  }
}

bool OnMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

// A sync system call made, then what it made durable told to the model.
int Synced(long call, int fd) {
  const long r = ::syscall(call, fd);
  if (r != 0 || !enabled || !OnMainThread()) return static_cast<int>(r);
  struct stat st;
  if (::fstat(fd, &st) != 0) return 0;
  if (call == SYS_syncfs) AllSynced(st.st_dev);
  else if (S_ISDIR(st.st_mode)) DirSynced(fd);
  else FileSynced(fd);
  return 0;
}

}  // namespace

void CutNow() {
  if (!enabled) return;
  // What the files hold now, for the writes a torn cut keeps in part. A
  // directory's changes since its last sync may all have reached the disk
  // as well as none (a journal keeps them in order): which, is drawn.
  std::map<Key, std::string> now;
  for (auto& [key, d] : dirs) {
    const int fd = ::open(d.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    const std::map<std::string, Key> current = Entries(fd);
    for (const auto& [name, k] : current) now[k] = CurrentAt(fd, name).bytes;
    for (const auto& [name, k] : current) ::unlinkat(fd, name.c_str(), 0);
    if (Mix(Mix(cut_seed, key.ino), 7) & 1) {
      d.names = current;
      for (const auto& [name, k] : current) {
        if (!durable.count(k)) durable[k] = Contents{};
      }
    }
    ::close(fd);
  }
  // Every durable name again, a file of several names made once and linked.
  std::map<Key, std::pair<int, std::string>> made;
  std::map<std::string, int> open_dirs;
  for (const auto& [key, d] : dirs) {
    const int fd = ::open(d.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    open_dirs[d.path] = fd;
    for (const auto& [name, k] : d.names) {
      if (auto m = made.find(k); m != made.end()) {
        ::linkat(m->second.first, m->second.second.c_str(), fd, name.c_str(), 0);
        continue;
      }
      const Contents& c = durable[k];
      const auto n = now.find(k);
      const std::string bytes =
          cut_kind == CutKind::Torn && n != now.end() ? Torn(c.bytes, n->second, k) : c.bytes;
      if (WriteFileAt(fd, name, bytes, c.mode)) made[k] = {fd, name};
    }
  }
  for (const auto& [path, fd] : open_dirs) ::close(fd);
}

}  // namespace rovane::power

// This build's sync calls: those of the whole program come here.
extern "C" {
int fsync(int fd) { return rovane::power::Synced(SYS_fsync, fd); }
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the library's own
int fdatasync(int fd) { return rovane::power::Synced(SYS_fdatasync, fd); }
int syncfs(int fd) noexcept { return rovane::power::Synced(SYS_syncfs, fd); }
}
#endif
