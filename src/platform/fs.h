// File-system services: names in any case, directory search, atomic
// replace, exclusive create, removal.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dir_handle.h"
#include "platform/path.h"
#include "platform/result.h"

namespace rovane {

// Folder listings, each read at most once, and the configured directories
// resolved so far. A run with hundreds of area entries in another case
// than the disk's reads each parent folder once, not once per entry and
// pass; what changes on disk during the run is not seen through it.
class FolderCache {
 public:
  // The entries of `dir` whose name equals `name` ignoring case; nullptr
  // when `dir` cannot be read.
  const std::vector<NameEntry>* Matches(const std::string& dir, const std::string& name);
  // What `text` resolved to before, if it was.
  const std::string* Resolved(const std::string& text) const;
  void Remember(const std::string& text, const std::string& dir);

 private:
  // A folder's entries by their name in lower case.
  using Folder = std::map<std::string, std::vector<NameEntry>>;
  std::map<std::string, std::optional<Folder>> folders_;
  std::map<std::string, std::string> resolved_;
};

// A configured directory: backslashes count as "/", and when the exact name
// does not exist each component is matched case-insensitively. When nothing
// matches, the text (with "/" separators) comes back as it is. With a
// cache, each folder is listed once and each text resolved once.
std::string ResolveDir(const std::string& text, FolderCache* cache = nullptr);

// The name of an existing ordinary file in `dir` that equals `name` ignoring
// ASCII case (an exact match wins); nothing when there is none.
std::optional<std::string> FindNameInDir(const std::string& dir, const std::string& name);

// `dir`/`name` when such a file exists in any case, else `dir`/`name` as given.
std::string DataFile(const std::string& dir, const std::string& name);

bool FileExists(const std::string& path);
// True when `path` is a folder (a link to one counts).
bool IsDirectory(const std::string& path);
// Whether this process (its effective user and group) may create files
// in `dir`, and with `list` also list it.
bool CanCreateIn(const std::string& dir, bool list = false);
// Whether this process may list the folder `dir` and open what is in it.
bool CanListDir(const std::string& dir);
// Whether this process may write the existing file `path`.
bool CanWriteFile(const std::string& path);
// The working directory's path; empty when it cannot be told.
std::string WorkingDirectory();
// What `path` names when it is there but no ordinary file: "a directory",
// "a character device", "a block device", "a FIFO", "a socket"; empty for
// an ordinary file or a name that cannot be looked at (links followed).
std::string NotAFileKind(const std::string& path);
// True when anything at all has that name: a file, a folder, a dangling link.
bool PathExists(const std::string& path);

struct DirEntry {
  std::string name;
  std::int64_t size = 0;
};

// Each of `names` in the open directory `dir` that can be looked at, with
// its size, in the order given.
std::vector<DirEntry> SizesIn(const DirHandle& dir, std::vector<std::string> names);

// Writes `bytes` to a temporary file beside `path` (a hidden name that no
// "*.MSG" search matches) and renames it over `path` (see FileReplacer for
// many files of one directory). On failure the temporary is removed and
// `path` is untouched; the error says what failed and why.
Status ReplaceFile(const std::string& path, const std::string& bytes);

Status RemoveFile(const std::string& path);
// Cuts (or extends) an existing file to `size` bytes.
Status TruncateFile(const std::string& path, std::int64_t size);

// How many descriptors this process may hold open at once, the soft limit
// raised to the hard one the first time it is asked.
std::size_t OpenFilesAllowed();

// True on file systems where two names differing in case are two files.
bool NamesAreCaseSensitive(const std::string& dir);

}  // namespace rovane
