/*
 * Turns one fuzz input into a folder of files that a target can run in. SplitSite cuts the input
 * at its marks and keeps the sections whose path SafePath accepts; ScratchSite::Build passes each
 * to Write, a FIDO.NET only after ConfinedConfig. The constructor changes the working directory of
 * the whole process and the destructor puts it back, so relative paths mean the site only while
 * the object lives. The folder is named by process id alone, so a process may hold just one
 * ScratchSite at a time.
 */
#include "site.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace rovane::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = "=== ";
// Counts sections kept; one dropped for its path takes no place.
constexpr std::size_t kMaxFiles = 32;

bool SafePart(std::string_view part) {
  if (part.empty() || part.size() > 40 || part == "." || part == "..") return false;
  for (char c : part) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool SafePath(std::string_view path) {
  int parts = 0;
  // The bound is <= so that an empty path, or the nothing after a final '/', is still looked at as
  // a part and refused by SafePart.
  for (std::size_t at = 0; at <= path.size(); ++parts) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    // `parts` counts those already accepted: "a/b/c" passes, and "a/b/c/d" fails at its fourth
    // part.
    if (!SafePart(path.substr(at, end - at)) || parts == 3) return false;
    at = end + 1;
  }
  return true;
}

// A '/' that starts a path: at the line's start or after anything that
// cannot end a name part.
bool StartsAPath(std::string_view line, std::size_t slash) {
  if (slash == 0) return true;
  const char c = line[slash - 1];
  const bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
  return !name;
}

// Judges the line without knowing its keyword: "MAIL: mail/in" stays, as its slash follows a
// letter, while "MAIL: /in" goes. Two dots count even inside a name, as in "A..B".
bool LeadsOut(std::string_view line) {
  if (line.find("..") != std::string_view::npos || line.find('\\') != std::string_view::npos) {
    return true;
  }
  for (std::size_t s = line.find('/'); s != std::string_view::npos; s = line.find('/', s + 1)) {
    if (StartsAPath(line, s)) return true;
  }
  return false;
}

bool IsConfigName(const std::string& path) {
  std::string base = fs::path(path).filename().string();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base == "FIDO.NET";
}

}  // namespace

std::vector<SiteFile> SplitSite(std::string_view input, std::string_view* head) {
  std::vector<SiteFile> files;
  // A mark counts only at a line's start. Found past the front, `at` is the newline before it,
  // which belongs neither to the head nor to the section.
  std::size_t at = input.starts_with(kMark) ? 0 : input.find(std::string("\n") + std::string(kMark));
  if (head) *head = input.substr(0, at == std::string_view::npos ? input.size() : at);
  if (at == std::string_view::npos) return files;
  if (input[at] == '\n') ++at;
  while (at < input.size() && files.size() < kMaxFiles) {
    const std::size_t name_at = at + kMark.size();
    const std::size_t eol = input.find('\n', name_at);
    if (eol == std::string_view::npos) break;
    const std::string_view path = input.substr(name_at, eol - name_at);
    std::size_t next = input.find(std::string("\n") + std::string(kMark), eol);
    // The newline before a mark is not part of the file: in "=== a\nhi\n=== b\n" eol is 5 and next
    // is 8, so a holds the two bytes "hi".
    const std::size_t end = next == std::string_view::npos ? input.size() : next;
    if (SafePath(path)) files.push_back({std::string(path), std::string(input.substr(eol + 1, end - eol - 1))});
    if (next == std::string_view::npos) break;
    at = next + 1;
  }
  return files;
}

std::string ConfinedConfig(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(at, end - at);
    if (!LeadsOut(line)) out += line;
    at = end;
  }
  return out;
}

namespace {

// The sites of fuzzers that ended on a crash, which left theirs behind.
void RemoveStaleSites(const fs::path& base) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(base, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with("rovane-fuzz-site.")) continue;
    // 17 is the length of the prefix. A name without a number gives 0, which must not reach kill:
    // 0 and negative values address process groups.
    const long pid = std::atol(name.c_str() + 17);
    // Signal 0 only asks whether the process exists. Failing with EPERM means it does, under
    // another user, so only ESRCH lets the folder go.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

}  // namespace

ScratchSite::ScratchSite() {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  // A static's initializer runs once per process, so the base folder is scanned for the first site
  // and not for every input.
  static const bool cleaned = (RemoveStaleSites(base), true);
  (void)cleaned;
  root_ = (base / ("rovane-fuzz-site." + std::to_string(getpid()))).string();
  std::error_code ec;
  fs::remove_all(root_, ec);
  fs::create_directories(fs::path(root_) / "data", ec);
  if (ec) std::abort();  // the harness itself is broken, not the program
  old_cwd_ = fs::current_path(ec).string();
  if (::chdir(root_.c_str()) != 0) std::abort();
}

ScratchSite::~ScratchSite() {
  // Steps out before the folder is deleted, so the process is not left in a directory that no
  // longer exists.
  if (!old_cwd_.empty() && ::chdir(old_cwd_.c_str()) != 0) std::abort();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void ScratchSite::Write(const std::string& path, std::string_view bytes) {
  const fs::path p = fs::path(root_) / path;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  // A file where a folder is wanted (or the other way round) is simply
  // not made: the input asked for a site that cannot be.
  if (ec || fs::is_directory(p, ec)) return;
  // When two sections name the same path, the later one replaces the earlier.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Only this way in confines FIDO.NET; a direct Write stores its bytes as given.
void ScratchSite::Build(const std::vector<SiteFile>& files) {
  for (const SiteFile& f : files) {
    if (IsConfigName(f.path)) {
      Write(f.path, ConfinedConfig(f.bytes));
    } else {
      Write(f.path, f.bytes);
    }
  }
}

}  // namespace rovane::fuzz
