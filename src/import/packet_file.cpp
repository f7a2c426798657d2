#include "import/packet_file.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/packet_publish.h"
#include "formats/net_file.h"
#include "platform/exists.h"
#include "platform/file_ops.h"
#include "platform/path.h"
#include "platform/raw_io.h"
#include "platform/run_names.h"
#include "platform/sync.h"

namespace rovane {
namespace {

void KeptForNextRun(RunState& rs, const std::string& path) {
  Warn(rs, "Imported messages kept in %s for the next run\n", path.c_str());
  MarkFailed(rs);
}

// Publishes the closed temporary `path`; says what stopped it. A stopped
// run's packet is named once published; when no name is free, the pass
// that follows says so itself.
}  // namespace

bool PublishHidden(RunState& rs, const std::string& datadir, const std::string& path,
                   bool of_stopped_run) {
  const Expected<std::optional<std::string>> name = PublishAsPacket(
      rs.listing, path, datadir, of_stopped_run ? WhenTaken::Quiet : WhenTaken::Say);
  if (name && *name) {
    if (Status synced = SyncDirOf(datadir); !synced) {
      Warn(rs, "Error, couldn't sync %s\n", datadir.c_str());
      Reason(rs, datadir, synced.error().reason);
      MarkFailed(rs);
    }
    if (of_stopped_run) {
      Warn(rs, "Messages of a stopped run published as %s\n", JoinPath(datadir, **name).c_str());
    }
    return true;
  }
  if (!name) {
    Warn(rs, "Error, couldn't publish %s: %s\n", path.c_str(), name.error().step.c_str());
    Reason(rs, path, name.error().reason);
  }
  KeptForNextRun(rs, path);
  return false;
}

bool RemoveOrSay(RunState& rs, const std::string& path) {
  const Status removed = RemoveFile(path);
  if (removed) return true;
  Warn(rs, "Can't delete %s\n", path.c_str());
  Reason(rs, removed.error());
  MarkFailed(rs);
  return false;
}

namespace {

// The open file `f` cut back to its whole records and synced; how long it
// is now.
Expected<std::int64_t> CutToWholeRecords(File& f) {
  const Expected<std::int64_t> size = f.Size();
  if (!size) return size.error();
  Expected<std::int64_t> whole = WholeRecordsLength(f, *size);
  if (!whole) return whole;
  // A file of 1000 bytes whose last whole record ends at 940 is cut to 940.
  if (*whole != *size) {
    if (Status cut = f.Truncate(*whole); !cut) return cut.error();
  }
  // Synced even when nothing was cut, since the run may have stopped before it synced its last
  // records.
  if (Status synced = f.Sync(); !synced) return synced.error();
  return whole;
}

// One temporary of a stopped run: cut back to its whole records, then
// published (or removed when none is left).
void RecoverOne(RunState& rs, const std::string& datadir, const std::string& path,
                const std::function<bool(const std::string&)>& before_publish) {
  if (PublishedAlready(path)) {
    RemoveOrSay(rs, path);
    return;
  }
  File f;
  if (Status opened = f.Open(path, OpenMode::Update); !opened) {
    Warn(rs, "Error opening file %s\n", path.c_str());
    Reason(rs, opened.error());
    MarkFailed(rs);
    return;
  }
  Expected<std::int64_t> whole = CutToWholeRecords(f);
  if (Status closed = f.Close(); whole && !closed) whole = closed.error();
  if (!whole) {
    Warn(rs, "Error, couldn't cut %s back to its whole records\n", path.c_str());
    Reason(rs, path, whole.error().reason);
    MarkFailed(rs);
    return;
  }
  if (*whole == 0) {
    RemoveOrSay(rs, path);
    return;
  }
  if (before_publish && !before_publish(path)) {
    KeptForNextRun(rs, path);
    return;
  }
  PublishHidden(rs, datadir, path, true);
}

}  // namespace

// A temporary with a second name is one whose publishing by link and
// unlink was stopped in between: it is published already.
bool PublishedAlready(const std::string& path) {
  std::error_code ec;
  const auto links = std::filesystem::hard_link_count(std::filesystem::path(path), ec);
  // When the link count can't be read, the file is treated as not yet published.
  return !ec && links > 1;
}

Expected<std::int64_t> WholeRecordsLength(File& f, std::int64_t size) {
  NetFileReader reader(f, size);
  NetFrame frame;
  while (reader.Next(frame) && frame.whole()) {
  }
  // A read error must not pass for the end of the records, or the caller would cut off good ones
  // behind it.
  if (reader.failed()) return reader.error();
  return reader.pos();
}

void RecoverPackets(RunState& rs, const std::string& datadir,
                    const std::function<bool(const std::string&)>& before_publish) {
  // Unlisted, the run ends failed (the listing is remembered as unread);
  // what is hidden waits for the next run.
  const Expected<std::vector<std::string>> hidden = StaleHiddenNames(datadir, kPacketKind);
  if (!hidden) return;
  for (const std::string& name : *hidden) {
    // One with a journal is the journal's to recover (import/stopped_runs.h).
    if (PathExists(JoinPath(datadir, CompanionName(name, kPacketKind, kJournalKind)))) continue;
    RecoverOne(rs, datadir, JoinPath(datadir, name), before_publish);
  }
}

bool OpenNewPacket(RunState& rs, const std::string& datadir, Packet& packet) {
  if (!PacketNameFree(rs.listing, datadir)) return false;
  packet.dir = datadir;
  const std::string name = HiddenRunName(kPacketKind);
  packet.path = JoinPath(datadir, name);
  packet.size = 0;
  packet.whole = true;
  packet.name_synced = false;
  packet.journal_size = 0;
  packet.taken_back = packet.unsettled = false;
  // A packet left without its journal (a run stopped in between) holds no
  // record: the next run removes it.
  const std::string journal = CompanionName(name, kPacketKind, kJournalKind);
  const Status opened = packet.data.Open(datadir);
  const Expected<int> fd = opened ? CreateAt(packet.data.fd(), name) : opened.error();
  if (!fd) {
    Warn(rs, "Error, couldn't create %s\n", packet.path.c_str());
    Reason(rs, packet.path, fd.error().reason);
    packet.path.clear();
    return false;
  }
  packet.fd = *fd;
  packet.journal_path = JoinPath(datadir, journal);
  const Expected<int> jfd = CreateAt(packet.data.fd(), journal);
  if (!jfd) {
    Warn(rs, "Error, couldn't create %s\n", packet.journal_path.c_str());
    Reason(rs, packet.journal_path, jfd.error().reason);
    // Nothing was written to it: a close or removal that fails leaves an
    // empty hidden packet, which the next run removes as a stopped run's.
    (void)CloseFd(std::exchange(packet.fd, -1));
    (void)UnlinkAt(packet.data.fd(), name);  // left: removed by the next run
    packet.path.clear();
    packet.journal_path.clear();
    return false;
  }
  packet.journal_fd = *jfd;
  return true;
}

Packet::~Packet() {
  // Only a packet given up on is still open here: a published one was
  // closed, checked, before its rename, and what it holds is synced or is
  // cut back by the next run.
  if (fd >= 0) (void)CloseFd(fd);
  if (journal_fd >= 0) (void)CloseFd(journal_fd);  // the same for its journal
}

namespace {

bool CutBack(RunState& rs, int fd, const std::string& path, std::int64_t size) {
  if (Status cut = TruncateFd(fd, size); !cut) {
    Warn(rs, "Error, couldn't cut %s back to %lld bytes\n", path.c_str(),
         static_cast<long long>(size));
    Reason(rs, path, cut.error().reason);
    return false;
  }
  return true;
}

}  // namespace

void TakeBackRecord(RunState& rs, Packet& packet, std::int64_t old_size, std::int64_t journal_at) {
  if (!CutBack(rs, packet.fd, packet.path, old_size)) packet.whole = false;
  packet.size = old_size;
  if (journal_at < packet.journal_size) {
    if (!CutBack(rs, packet.journal_fd, packet.journal_path, journal_at)) packet.whole = false;
    packet.journal_size = journal_at;
  }
  packet.taken_back = true;
}

bool AppendRecord(RunState& rs, Packet& packet, const std::string& record) {
  if (Status wrote = WriteAllAt(packet.fd, record.data(), record.size(), packet.size); !wrote) {
    Warn(rs, "Error writing %s\n", packet.path.c_str());
    Reason(rs, packet.path, wrote.error().reason);
    TakeBackRecord(rs, packet, packet.size, packet.journal_size);
    return false;
  }
  packet.size += static_cast<std::int64_t>(record.size());
  return true;
}

bool AppendJournal(RunState& rs, Packet& packet, const std::string& bytes) {
  const Status wrote =
      WriteAllAt(packet.journal_fd, bytes.data(), bytes.size(), packet.journal_size);
  if (wrote) {
    packet.journal_size += static_cast<std::int64_t>(bytes.size());
    return true;
  }
  Warn(rs, "Error writing %s\n", packet.journal_path.c_str());
  Reason(rs, packet.journal_path, wrote.error().reason);
  if (!CutBack(rs, packet.journal_fd, packet.journal_path, packet.journal_size))
    packet.whole = false;
  return false;
}

bool SyncRecords(RunState& rs, Packet& packet, std::int64_t from, std::int64_t journal_from) {
  const std::string* failed = &packet.path;
  Status synced = SyncData(packet.fd);
  if (synced) {
    failed = &packet.journal_path;
    synced = SyncData(packet.journal_fd);
  }
  if (synced && !packet.name_synced) {
    failed = &packet.dir;
    synced = SyncDir(packet.data.fd());
  }
  if (synced) {
    packet.name_synced = true;
    packet.taken_back = false;
    return true;
  }
  Warn(rs, "Error writing %s\n", failed->c_str());
  Reason(rs, *failed, synced.error().reason);
  TakeBackRecord(rs, packet, from, journal_from);
  return false;
}

namespace {

// What was cut from the packet and its journal, on the disk before the
// packet goes out: an entry that outlived its record would have the next
// run mark a message that is in no packet.
bool CutsDurable(RunState& rs, Packet& packet) {
  if (!packet.taken_back || !packet.whole) return packet.whole;
  for (auto [fd, path] :
       {std::pair{packet.fd, &packet.path}, std::pair{packet.journal_fd, &packet.journal_path}}) {
    if (Status synced = SyncData(fd); !synced) {
      Warn(rs, "Error writing %s\n", path->c_str());
      Reason(rs, *path, synced.error().reason);
      return false;
    }
  }
  packet.taken_back = false;
  return true;
}

bool CloseOrSay(RunState& rs, int& fd, const std::string& path) {
  if (fd < 0) return true;
  const Status closed = CloseFd(std::exchange(fd, -1));
  if (closed) return true;
  Warn(rs, "Error closing %s\n", path.c_str());
  Reason(rs, path, closed.error().reason);
  return false;
}

}  // namespace

void PublishPacket(RunState& rs, Packet& packet, bool keys_kept) {
  if (packet.path.empty()) return;
  const bool cuts_durable = CutsDurable(rs, packet);
  const std::string path = std::exchange(packet.path, std::string());
  const std::string journal = std::exchange(packet.journal_path, std::string());
  const bool closed = CloseOrSay(rs, packet.fd, path) && CloseOrSay(rs, packet.journal_fd, journal);
  if (!closed || !cuts_durable || !keys_kept) {
    KeptForNextRun(rs, path);
    return;
  }
  if (packet.size == 0) {
    if (RemoveOrSay(rs, path)) RemoveOrSay(rs, journal);
    return;
  }
  // Marks not known durable keep the journal: the next run marks what
  // a cut took back.
  if (PublishHidden(rs, packet.dir, path, false) && !packet.unsettled) RemoveOrSay(rs, journal);
}

}  // namespace rovane
