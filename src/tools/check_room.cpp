#include "tools/check_room.h"

#include <cstdint>
#include <map>
#include <set>

#include "formats/stored_names.h"
#include "platform/any_case.h"
#include "platform/ascii.h"
#include "platform/dir_sizes.h"
#include "platform/file.h"
#include "platform/format.h"
#include "platform/room.h"

namespace rovane::tools {
namespace {

// What a run writes beside the mail: the statistics, ROVANE.MID, the
// log, the marks, a marked copy at a time. A run that finds less than
// this free may end at any of them.
constexpr std::uint64_t kLeastRoom = std::uint64_t{64} * 1024;

// What a file system must hold: the first directory of it that a run
// writes to, what goes there, and why.
struct Need {
  std::string dir;
  std::uint64_t free = 0;
  std::uint64_t bytes = 0;
  std::string why;
};

class Needs {
 public:
  void Add(const std::string& dir, std::uint64_t bytes, const std::string& why) {
    const Expected<Room> room = RoomOf(dir);
    if (!room) return;  // a directory that is not there is named elsewhere
    Need& n = by_fs_.try_emplace(room->fs, Need{dir, room->free, 0, {}}).first->second;
    n.bytes += bytes;
    if (!why.empty()) n.why += (n.why.empty() ? "" : "; ") + why;
  }
  const std::map<unsigned long long, Need>& all() const { return by_fs_; }

 private:
  std::map<unsigned long long, Need> by_fs_;
};

// The mail's bytes with half again for what a conversion adds (headers,
// kludges, line ends) and the least room a run needs.
std::uint64_t WithMargin(std::uint64_t bytes) { return bytes + bytes / 2 + kLeastRoom; }

std::uint64_t QueueBytes(const std::string& queue) {
  File f;
  if (queue.empty() || !f.Open(queue, OpenMode::Read)) return 0;
  const Expected<std::int64_t> size = f.Size();
  return size && *size > 0 ? static_cast<std::uint64_t>(*size) : 0;
}

// The import's packet, in the data directory: about the stored messages
// of its areas.
void ImportNeeds(Needs& needs, const std::string& datadir, const PassView& imp) {
  std::set<std::string> seen;
  std::uint64_t bytes = 0;
  std::size_t messages = 0;
  for (const ConfigEntry& e : imp.entries) {
    const std::string dir = ResolveDir(e.path);
    if (!seen.insert(dir).second) continue;
    for (const DirEntry& m : FindStoredMessages(dir)) {
      if (!e.netmail && EqualNoCase(m.name, "1.msg")) continue;  // a scanner's mark
      bytes += static_cast<std::uint64_t>(m.size);
      ++messages;
    }
  }
  needs.Add(datadir, bytes,
            bytes == 0
                ? std::string()
                : Format("the import's packet from %zu stored message%s of %llu bytes", messages,
                         messages == 1 ? "" : "s", static_cast<unsigned long long>(bytes)));
}

// The export's stored messages, in the areas' directories: about the
// queue, all of it on each file system they are on.
void ExportNeeds(Needs& needs, const std::string& queue, const PassView& exp) {
  const std::uint64_t bytes = QueueBytes(queue);
  if (bytes == 0) return;
  std::set<unsigned long long> counted;
  for (const ConfigEntry& e : exp.entries) {
    if (!e.exported && !e.netmail) continue;
    const std::string dir = ResolveDir(e.path);
    const Expected<Room> room = RoomOf(dir);
    if (!room || !counted.insert(room->fs).second) continue;
    needs.Add(dir, bytes,
              Format("the export's stored messages from the queue's %llu bytes",
                     static_cast<unsigned long long>(bytes)));
  }
}

}  // namespace

void PrintRoom(CheckReport& r, const std::string& datadir, const std::string& queue,
               const PassView& imp, const PassView& exp) {
  Needs needs;
  ImportNeeds(needs, datadir, imp);
  ExportNeeds(needs, queue, exp);
  bool heading = false;
  for (const auto& [fs, n] : needs.all()) {
    const std::uint64_t want = WithMargin(n.bytes);
    if (n.free >= want) continue;
    if (!heading) *r.out << "\nFree space:\n";
    heading = true;
    Problem(r, Format("the file system of %s has %llu bytes free, where a run needs about %llu (",
                      n.dir.c_str(), static_cast<unsigned long long>(n.free),
                      static_cast<unsigned long long>(want)) +
                   (n.why.empty() ? std::string("its statistics, log and marks") : n.why) +
                   "): it may end with status 255 part way");
  }
}

}  // namespace rovane::tools
