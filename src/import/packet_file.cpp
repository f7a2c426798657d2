#include "import/packet_file.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "formats/net_file.h"
#include "platform/fs.h"
#include "platform/publish.h"
#include "platform/raw_io.h"
#include "platform/run_names.h"
#include "platform/sync.h"

namespace rovane {
namespace {

constexpr const char* kPacketKind = "packet";

void KeptForNextRun(RunState& rs, const std::string& path) {
  Warn(rs, "Imported messages kept in %s for the next run\n", path.c_str());
  rs.failed = true;
}

// Publishes the closed temporary `path`; says what stopped it. A stopped
// run's packet is named once published; when no name is free, the pass
// that follows says so itself.
void Publish(RunState& rs, const std::string& datadir, const std::string& path,
             bool of_stopped_run) {
  const Expected<std::optional<std::string>> name =
      PublishUnderFreeName(path, datadir, PacketNames());
  if (name && *name) {
    if (Status synced = SyncDirOf(datadir); !synced) {
      Warn(rs, "Error, couldn't sync %s\n", datadir.c_str());
      Reason(rs, datadir, synced.error().reason);
      rs.failed = true;
    }
    if (of_stopped_run) {
      Warn(rs, "Messages of a stopped run published as %s\n", JoinPath(datadir, **name).c_str());
    }
    return;
  }
  if (name) {
    if (!of_stopped_run) Warn(rs, "Error,  couldn't open a P*.NET FILE\n");
  } else {
    Warn(rs, "Error, couldn't publish %s: %s\n", path.c_str(), name.error().step.c_str());
    Reason(rs, path, name.error().reason);
  }
  KeptForNextRun(rs, path);
}

void RemoveOrSay(RunState& rs, const std::string& path) {
  const Status removed = RemoveFile(path);
  if (removed) return;
  Warn(rs, "Can't delete %s\n", path.c_str());
  Reason(rs, removed.error());
  rs.failed = true;
}

// The open file `f` cut back to its whole records and synced; how long it
// is now.
Expected<std::int64_t> CutToWholeRecords(File& f) {
  const Expected<std::int64_t> size = f.Size();
  if (!size) return size.error();
  Expected<std::int64_t> whole = WholeRecordsLength(f, *size);
  if (!whole) return whole;
  if (*whole != *size) {
    if (Status cut = f.Truncate(*whole); !cut) return cut.error();
  }
  if (Status synced = f.Sync(); !synced) return synced.error();
  return whole;
}

// A temporary with a second name is one whose publishing by link and
// unlink was stopped in between: it is published already.
bool PublishedAlready(const std::string& path) {
  std::error_code ec;
  const auto links = std::filesystem::hard_link_count(std::filesystem::path(path), ec);
  return !ec && links > 1;
}

// One temporary of a stopped run: cut back to its whole records, then
// published (or removed when none is left).
void RecoverOne(RunState& rs, const std::string& datadir, const std::string& path,
                const std::function<void(const std::string&)>& before_publish) {
  if (PublishedAlready(path)) {
    RemoveOrSay(rs, path);
    return;
  }
  File f;
  if (Status opened = f.Open(path, OpenMode::Update); !opened) {
    Warn(rs, "Error opening file %s\n", path.c_str());
    Reason(rs, opened.error());
    rs.failed = true;
    return;
  }
  Expected<std::int64_t> whole = CutToWholeRecords(f);
  if (Status closed = f.Close(); whole && !closed) whole = closed.error();
  if (!whole) {
    Warn(rs, "Error, couldn't cut %s back to its whole records\n", path.c_str());
    Reason(rs, path, whole.error().reason);
    rs.failed = true;
    return;
  }
  if (*whole == 0) {
    RemoveOrSay(rs, path);
    return;
  }
  if (before_publish) before_publish(path);
  Publish(rs, datadir, path, true);
}

}  // namespace

Expected<std::int64_t> WholeRecordsLength(File& f, std::int64_t size) {
  NetFileReader reader(f, size);
  NetFrame frame;
  while (reader.Next(frame) && frame.whole()) {
  }
  if (reader.failed()) return reader.error();
  return reader.pos();
}

void RecoverPackets(RunState& rs, const std::string& datadir,
                    const std::function<void(const std::string&)>& before_publish) {
  for (const std::string& name : StaleHiddenNames(datadir, kPacketKind)) {
    RecoverOne(rs, datadir, JoinPath(datadir, name), before_publish);
  }
}

bool OpenNewPacket(RunState& rs, const std::string& datadir, Packet& packet) {
  if (!AnyNameFree(datadir, PacketNames())) {
    Warn(rs, "Error,  couldn't open a P*.NET FILE\n");
    return false;
  }
  packet.dir = datadir;
  const std::string name = HiddenRunName(kPacketKind);
  packet.path = JoinPath(datadir, name);
  packet.size = 0;
  packet.whole = true;
  packet.name_synced = false;
  const Status opened = packet.data.Open(datadir);
  const Expected<int> fd = opened ? CreateAt(packet.data.fd(), name) : opened.error();
  if (!fd) {
    Warn(rs, "Error, couldn't create %s\n", packet.path.c_str());
    Reason(rs, packet.path, fd.error().reason);
    packet.path.clear();
    return false;
  }
  packet.fd = *fd;
  return true;
}

Packet::~Packet() {
  if (fd >= 0) (void)CloseFd(fd);
}

void TakeBackRecord(RunState& rs, Packet& packet, std::int64_t old_size) {
  if (Status cut = TruncateFd(packet.fd, old_size); !cut) {
    Warn(rs, "Error, couldn't cut %s back to %lld bytes\n", packet.path.c_str(),
         static_cast<long long>(old_size));
    Reason(rs, packet.path, cut.error().reason);
    packet.whole = false;
  }
  packet.size = old_size;
}

void AppendRecord(RunState& rs, Packet& packet, const std::string& record) {
  if (Status wrote = WriteAllAt(packet.fd, record.data(), record.size(), packet.size); !wrote) {
    Warn(rs, "Error writing %s\n", packet.path.c_str());
    Reason(rs, packet.path, wrote.error().reason);
    TakeBackRecord(rs, packet, packet.size);
    Die(rs, 255);
  }
  packet.size += static_cast<std::int64_t>(record.size());
}

bool SyncRecords(RunState& rs, Packet& packet, std::int64_t from) {
  Status synced = SyncData(packet.fd);
  if (synced && !packet.name_synced) synced = SyncDir(packet.data.fd());
  if (synced) {
    packet.name_synced = true;
    return true;
  }
  Warn(rs, "Error writing %s\n", packet.path.c_str());
  Reason(rs, packet.path, synced.error().reason);
  TakeBackRecord(rs, packet, from);
  return false;
}

void PublishPacket(RunState& rs, Packet& packet) {
  if (packet.path.empty()) return;
  const std::string path = std::exchange(packet.path, std::string());
  if (const Status closed = packet.fd >= 0 ? CloseFd(std::exchange(packet.fd, -1)) : Status();
      !closed) {
    Warn(rs, "Error closing %s\n", path.c_str());
    Reason(rs, path, closed.error().reason);
    KeptForNextRun(rs, path);
    return;
  }
  if (!packet.whole) {
    KeptForNextRun(rs, path);
    return;
  }
  if (packet.size == 0) {
    RemoveOrSay(rs, path);
    return;
  }
  Publish(rs, packet.dir, path, false);
}

}  // namespace rovane
