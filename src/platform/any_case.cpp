/*
 * Finds files and folders whose names on disk differ in case from the ones asked for. ResolveDir
 * turns backslashes into slashes and, when the path does not exist as spelled, walks it component
 * by component; FindNameInDir and DataFile look up one regular file. Both routes end in
 * MatchEntry, where a FolderCache, if given, replaces the direct stat and the fresh listing.
 */
#include "platform/any_case.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/dir_handle.h"
#include "platform/path.h"

namespace rovane {
namespace {

enum class Kind { Any, File, Dir };

bool IsKind(const std::string& p, Kind kind) {
  struct stat st;
  // stat follows links, so a link counts as its target; a dangling one is no match.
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
std::optional<std::string> MatchEntry(const std::string& dir, const std::string& name, Kind kind,
                                      FolderCache* cache) {
  if (!cache && IsKind(JoinPath(dir, name), kind)) return name;
  // Declared out here because `names` may point at it through the loop below.
  std::vector<NameEntry> own;
  const std::vector<NameEntry>* names = cache ? cache->Matches(dir, name) : &(own = ListNames(dir));
  if (!names) return std::nullopt;
  std::optional<std::string> found;
  for (const NameEntry& e : *names) {
    if (!EqualNoCase(e.name, name) || !OfKind(e, kind)) continue;
    if (e.name == name) return name;
    // The lowest name in byte order wins, whatever order the listing has: for "data.txt",
    // "DATA.TXT" beats "Data.txt".
    if (!found || e.name < *found) found = e.name;  // stable choice among several
  }
  return found;
}

// `dir` must not be empty, as its first byte is read at once. With "/Srv/Msgs" and only "/srv" on
// disk, the result is "/srv/Msgs".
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
  if (!dir.empty() && !IsKind(dir, Kind::Any)) dir = ResolveComponents(dir, cache);
  // Stored under the text as given, backslashes included, since the lookup above uses that; a path
  // with missing components is remembered too.
  if (cache) cache->Remember(text, dir);
  return dir;
}

std::optional<std::string> FindNameInDir(const std::string& dir, const std::string& name) {
  return MatchEntry(dir, name, Kind::File, nullptr);
}

std::string DataFile(const std::string& dir, const std::string& name) {
  if (auto m = FindNameInDir(dir, name)) return JoinPath(dir, *m);
  // No match: the name stays as given, so the path can still name a file yet to be created.
  return JoinPath(dir, name);
}

bool NamesAreCaseSensitive(const std::string& /*dir*/) {
#if defined(_WIN32) || defined(__APPLE__)
  return false;
#else
  return true;
#endif
}

}  // namespace rovane
