/*
 * Turns configured names into paths as the disk spells them, and wraps the checks and changes made
 * on those paths. ResolveDir walks a path component by component through MatchEntry, which either
 * probes and lists the folder itself or asks a FolderCache. FindNameInDir and DataFile use the
 * same matching without a cache, for ordinary files. The permission checks ask the system instead
 * of reading mode bits. Removing and truncating pass the crash point first and tell the power-cut
 * model before the disk changes.
 */
#include "platform/fs.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/ascii.h"
#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/power_cut.h"
#include "platform/file.h"
#include "platform/replacer.h"

namespace fsys = std::filesystem;

namespace rovane {
namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

enum class Kind { Any, File, Dir };

bool IsKind(const std::string& p, Kind kind) {
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return false;
  switch (kind) {
    case Kind::Any: return true;
    case Kind::File: return S_ISREG(st.st_mode);
    case Kind::Dir: return S_ISDIR(st.st_mode);
  }
  return false;
}

// The entry of `dir` of that kind whose name equals `name` ignoring case;
// the exact name wins.
bool OfKind(const NameEntry& e, Kind kind) {
  return kind == Kind::Any || (kind == Kind::File ? e.file : e.dir);
}

// With a cache the listing alone answers, the exact name included.
std::optional<std::string> MatchEntry(const std::string& dir, const std::string& name,
                                      Kind kind, FolderCache* cache) {
  // Without a cache one stat settles an exact name, and the folder is listed only when that fails.
  if (!cache && IsKind(JoinPath(dir, name), kind)) return name;
  std::vector<NameEntry> own;
  const std::vector<NameEntry>* names = cache ? cache->Matches(dir, name) : &(own = ListNames(dir));
  if (!names) return std::nullopt;
  std::optional<std::string> found;
  for (const NameEntry& e : *names) {
    if (!EqualNoCase(e.name, name) || !OfKind(e, kind)) continue;
    if (e.name == name) return name;
    // The smallest name in byte order is taken, whatever order the listing has: for "mail", "MAIL"
    // wins over "Mail" because 'A' sorts before 'a'.
    if (!found || e.name < *found) found = e.name;  // stable choice among several
  }
  return found;
}

}  // namespace

const std::vector<NameEntry>* FolderCache::Matches(const std::string& dir,
                                                  const std::string& name) {
  auto it = folders_.find(dir);
  if (it == folders_.end()) {
    std::optional<Folder> folder;
    DirHandle d;
    std::vector<NameEntry> list;
    if (d.Open(dir) && d.List(list)) {
      folder.emplace();
      for (NameEntry& e : list) (*folder)[LowerAscii(e.name)].push_back(std::move(e));
    }
    // A failed read is kept as an empty optional, so the folder is not opened again. Map nodes
    // stay put, so pointers handed out earlier survive later insertions.
    it = folders_.emplace(dir, std::move(folder)).first;
  }
  if (!it->second) return nullptr;
  static const std::vector<NameEntry> none;
  auto m = it->second->find(LowerAscii(name));
  return m == it->second->end() ? &none : &m->second;
}

const std::string* FolderCache::Resolved(const std::string& text) const {
  auto it = resolved_.find(text);
  return it == resolved_.end() ? nullptr : &it->second;
}

void FolderCache::Remember(const std::string& text, const std::string& dir) {
  resolved_[text] = dir;
}

namespace {

// Expects a non-empty path with "/" separators. With "/mail/areas" on disk, "/Mail/AREAS" first
// matches "Mail" to "mail" in "/", then "AREAS" to "areas" in "/mail". Empty components are
// skipped, so doubled and trailing slashes drop out.
std::string ResolveComponents(const std::string& dir, FolderCache* cache) {

  std::string out = dir[0] == '/' ? "/" : "";
  std::size_t pos = dir[0] == '/' ? 1 : 0;
  bool lost = false;  // once a component is missing, keep the rest as given
  while (pos <= dir.size()) {
    std::size_t slash = dir.find('/', pos);
    if (slash == std::string::npos) slash = dir.size();
    std::string comp = dir.substr(pos, slash - pos);
    pos = slash + 1;
    if (comp.empty()) continue;
    std::string next = comp;
    if (!lost && comp != "." && comp != "..") {
      // Only a folder can hold the components that follow.
      const Kind kind = pos < dir.size() ? Kind::Dir : Kind::Any;
      if (auto m = MatchEntry(out, comp, kind, cache)) {
        next = *m;
      } else {
        // Nothing below a missing folder can be looked up, so the remaining components are copied
        // unchanged.
        lost = true;
      }
    }
    out = out.empty() ? next : JoinPath(out, next);
  }
  return out;
}

}  // namespace

std::string ResolveDir(const std::string& text, FolderCache* cache) {
  if (cache) {
    if (const std::string* known = cache->Resolved(text)) return *known;
  }
  std::string dir = text;
  std::replace(dir.begin(), dir.end(), '\\', '/');
  // The path is probed as a whole first, so one that exists is not respelled.
  if (!dir.empty() && !Exists(dir)) dir = ResolveComponents(dir, cache);
  // Stored under the text as configured, backslashes included, because the lookup above uses that
  // same spelling.
  if (cache) cache->Remember(text, dir);
  return dir;
}

std::optional<std::string> FindNameInDir(const std::string& dir, const std::string& name) {
  return MatchEntry(dir, name, Kind::File, nullptr);
}

std::string DataFile(const std::string& dir, const std::string& name) {
  if (auto m = FindNameInDir(dir, name)) return JoinPath(dir, *m);
  return JoinPath(dir, name);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fsys::is_regular_file(fsys::path(path), ec);
}

std::string NotAFileKind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISCHR(st.st_mode)) return "a character device";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "no ordinary file";
}

bool IsDirectory(const std::string& path) { return IsKind(path, Kind::Dir); }

bool CanCreateIn(const std::string& dir, bool list) {
  // Creating an entry takes write and search permission on the folder; listing it takes read
  // permission as well. AT_EACCESS checks the effective ids, where the default would be the real
  // ones.
  return ::faccessat(AT_FDCWD, dir.c_str(), (list ? R_OK : 0) | W_OK | X_OK, AT_EACCESS) == 0;
}

bool CanListDir(const std::string& dir) {
  return ::faccessat(AT_FDCWD, dir.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
}

bool CanWriteFile(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string WorkingDirectory() {
  std::string buf(4096, '\0');
  if (!::getcwd(buf.data(), buf.size())) return {};
  // getcwd ends the path with a null byte, and the string is cut there to drop the padding. A path
  // too long for the 4096 bytes makes getcwd fail, which gives the empty result.
  buf.resize(buf.find('\0'));
  return buf;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fsys::exists(fsys::symlink_status(fsys::path(path), ec));
}

std::vector<DirEntry> SizesIn(const DirHandle& dir, std::vector<std::string> names) {
  std::vector<DirEntry> found;
  found.reserve(names.size());
  for (std::string& name : names) {
    struct stat st;
    if (::fstatat(dir.fd(), name.c_str(), &st, 0) != 0) continue;
    found.push_back({std::move(name), static_cast<std::int64_t>(st.st_size)});
  }
  return found;
}

Status ReplaceFile(const std::string& path, const std::string& bytes) {
  FileReplacer replacer(fsys::path(path).parent_path().string());
  return replacer.Replace(path, bytes);
}

Status RemoveFile(const std::string& path) {
  crash::Point();
  if (fault::Hit(fault::Op::Remove)) {
    errno = fault::Errno(fault::Op::Remove, EIO);
    return ErrnoError(path);
  }
  // The model has to note the folder's names while this one is still there.
  power::BeforeDirChange(AT_FDCWD, path.c_str());
  if (std::remove(path.c_str()) != 0) return ErrnoError(path);
  return {};
}

Status TruncateFile(const std::string& path, std::int64_t size) {
  crash::Point();
  // The old contents must be noted before the resize discards any of them.
  power::BeforePathChange(path.c_str());
  std::error_code ec;
  fsys::resize_file(fsys::path(path), static_cast<std::uintmax_t>(size), ec);
  if (ec) return ErrorOf(path, ec.value());
  return {};
}

std::size_t OpenFilesAllowed() {
  static const std::size_t allowed = [] {
    struct rlimit r;
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return std::size_t{256};
    if (r.rlim_cur != r.rlim_max) {
      struct rlimit raised = r;
      raised.rlim_cur = r.rlim_max;
      // When raising fails, r keeps the old soft limit and that becomes the answer. With soft 1024
      // and hard 4096, success gives 4096.
      if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) r = raised;
    }
    return r.rlim_cur == RLIM_INFINITY ? std::size_t{1} << 20 : static_cast<std::size_t>(r.rlim_cur);
  }();
  return allowed;
}

// Decided by the target platform at build time; the folder is not examined.
bool NamesAreCaseSensitive(const std::string& /*dir*/) {
#if defined(_WIN32) || defined(__APPLE__)
  return false;
#else
  return true;
#endif
}

}  // namespace rovane
