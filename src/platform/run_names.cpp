#include "platform/run_names.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/format.h"
#include "platform/raw_io.h"

namespace rovane {
namespace {

constexpr std::string_view kPrefix = ".rovane-";
// A 64-bit value printed with %016llx is zero-padded to this width, so a token of another length
// is not one of ours.
constexpr std::size_t kTokenDigits = 16;

bool AllOf(std::string_view s, bool (*ok)(char)) {
  // all_of is true for an empty range, so the empty test is what rejects a name with a missing
  // field.
  return !s.empty() && std::all_of(s.begin(), s.end(), ok);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// The start of process `pid` (since boot, in clock ticks) with the boot's
// id: what tells two processes of one id apart. Empty where the system
// does not say (no /proc, or another user's process hidden).
std::string StartOf(long pid) {
  const auto read = [](const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[1024];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
  };
  const std::string stat = read(Format("/proc/%ld/stat", pid));
  const std::string boot = read("/proc/sys/kernel/random/boot_id");
  // The name in parentheses may hold anything; the start is the 20th
  // field after it.
  std::size_t at = stat.rfind(')');
  if (at == std::string::npos || boot.empty()) return {};
  for (int field = 0; field < 20 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
  if (at == std::string::npos) return {};
  const std::string start = stat.substr(at + 1, stat.find_first_of(" \n", at + 1) - at - 1);
  if (!AllOf(start, IsDigit)) return {};
  return boot + ":" + start;
}

std::string TokenOfStart(const std::string& start) {
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (char c : start) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return Format("%016llx", static_cast<unsigned long long>(h));
}

// Drawn once per process from its start where the system tells it, so
// that another process can tell whether a name's process id is still its
// run's or was given to another process since. Elsewhere drawn at random,
// the clock mixed in in case the system's random source gives nothing.
const std::string& RunToken() {
  static const std::string token = [] {
    if (const std::string start = StartOf(static_cast<long>(::getpid())); !start.empty()) {
      return TokenOfStart(start);
    }
    std::uint64_t v = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t drawn = 0;
    if (::getrandom(&drawn, sizeof drawn, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof drawn)) {
      v ^= drawn;
    } else {
      v ^= static_cast<std::uint64_t>(::getpid()) << 20;
    }
    return Format("%016llx", static_cast<unsigned long long>(v));
  }();
  return token;
}

// The token is a view into the parsed name, so an Owner must not outlive that string.
struct Owner {
  long pid = 0;
  std::string_view token;
};

// "<pid>-<token>-<n>" after the kind's prefix; nothing when the name has
// another form.
std::optional<Owner> OwnerOf(std::string_view name, std::string_view kind) {
  if (!IsHiddenName(name, kind)) return std::nullopt;
  std::string_view rest = name.substr(kPrefix.size() + kind.size() + 1);
  const std::size_t a = rest.find('-');
  if (a == std::string_view::npos) return std::nullopt;
  const std::size_t b = rest.find('-', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  const std::string_view pid = rest.substr(0, a), token = rest.substr(a + 1, b - a - 1),
                         n = rest.substr(b + 1);
  // Nine digits at most keep the pid within 32 bits (999999999 is below 2^31). A further dash
  // lands in n and fails the digit test.
  if (!AllOf(pid, IsDigit) || pid.size() > 9 || token.size() != kTokenDigits ||
      !AllOf(token, IsHex) || !AllOf(n, IsDigit)) {
    return std::nullopt;
  }
  Owner o;
  for (char c : pid) o.pid = o.pid * 10 + (c - '0');
  o.token = token;
  // kill with pid 0 addresses the caller's own process group, so such a name would look alive for
  // good.
  if (o.pid <= 0) return std::nullopt;
  return o;
}

// Whether the run of `owner` is still alive: its process is there and, where
// the system tells the process's start, it is still the one that drew the
// token (the id of a run that ended may since have gone to another).
bool RunAlive(const Owner& owner) {
  if (::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno != EPERM) return false;
  const std::string token = RunTokenOf(owner.pid);
  return token.empty() || token == owner.token;
}

}  // namespace

std::string RunTokenOf(long pid) {
  if (pid == static_cast<long>(::getpid())) return RunToken();
  const std::string start = StartOf(pid);
  return start.empty() ? std::string() : TokenOfStart(start);
}

std::string HiddenRunName(std::string_view kind) {
  static unsigned long counter = 0;
  return Format("%.*s%.*s-%ld-%s-%lu", static_cast<int>(kPrefix.size()), kPrefix.data(),
                static_cast<int>(kind.size()), kind.data(), static_cast<long>(::getpid()),
                RunToken().c_str(), ++counter);
}

bool IsHiddenName(std::string_view name, std::string_view kind) {
  // The strict size test keeps the index of the dash in range and wants at least one character
  // after it.
  return name.size() > kPrefix.size() + kind.size() + 1 && name.starts_with(kPrefix) &&
         name.substr(kPrefix.size(), kind.size()) == kind &&
         name[kPrefix.size() + kind.size()] == '-';
}

bool IsStaleHiddenName(std::string_view name, std::string_view kind) {
  if (!IsHiddenName(name, kind)) return false;
  const std::optional<Owner> owner = OwnerOf(name, kind);
  if (!owner) return true;
  if (owner->pid == static_cast<long>(::getpid())) return owner->token != RunToken();
  return !RunAlive(*owner);
}

bool IsLeftoverName(std::string_view name, std::string_view kind) {
  if (!IsHiddenName(name, kind)) return false;
  const std::optional<Owner> owner = OwnerOf(name, kind);
  return !owner || owner->pid != static_cast<long>(::getpid()) || owner->token != RunToken();
}

std::string CompanionName(std::string_view name, std::string_view kind,
                          std::string_view other_kind) {
  std::string out(kPrefix);
  out.append(other_kind);
  out.append(name.substr(std::min(name.size(), kPrefix.size() + kind.size())));
  return out;
}

Expected<std::vector<std::string>> StaleHiddenNames(const std::string& dir, std::string_view kind) {
  std::vector<NameEntry> names;
  DirHandle d;
  if (Status listed = d.OpenAndList(dir, names); !listed) {
    // No directory holds no stopped run's file; what then fails says so.
    if (listed.error().IsMissingOnPath()) return std::vector<std::string>{};
    return listed.error();
  }
  std::vector<std::string> stale;
  for (const NameEntry& e : names) {
    if (IsLeftoverName(e.name, kind)) stale.push_back(e.name);
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

namespace {

void RemoveHiddenFiles(const DirHandle& dir, const std::vector<NameEntry>& listing,
                       std::string_view kind, bool (*stale)(std::string_view, std::string_view)) {
  for (const NameEntry& e : listing) {
    if (!stale(e.name, kind)) continue;
    struct stat st;
    if (::fstatat(dir.fd(), e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) {
      continue;
    }
    // One that stays is read by no one and tried again the next run.
    (void)UnlinkAt(dir.fd(), e.name);
  }
}

}  // namespace

void RemoveStaleHiddenFiles(const DirHandle& dir, const std::vector<NameEntry>& listing,
                            std::string_view kind) {
  RemoveHiddenFiles(dir, listing, kind, IsStaleHiddenName);
}

void RemoveStaleHiddenFiles(const std::string& dir, std::string_view kind) {
  DirHandle d;
  std::vector<NameEntry> listing;
  if (d.Open(dir) && d.List(listing)) RemoveHiddenFiles(d, listing, kind, IsLeftoverName);
}

}  // namespace rovane
