#include "import/stopped_runs.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/fido_msg_header.h"
#include "formats/import_journal.h"
#include "import/packet_file.h"
#include "platform/clock.h"
#include "platform/exists.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/replacer.h"
#include "platform/run_names.h"
#include "platform/sync.h"

namespace rovane {
namespace {

// The entries whose records are in the hidden packet `path`, whole and as
// written, in a row from the first; the packet cut back to the end of the
// last and synced. False, said, when the packet cannot be read or cut.
bool CutToJournal(RunState& rs, const std::string& path, std::vector<JournalEntry>& entries) {
  File f;
  Status done = f.Open(path, OpenMode::Update);
  const Expected<std::int64_t> size = done ? f.Size() : Expected<std::int64_t>(done.error());
  if (!size) done = size.error();
  std::int64_t end = 0;
  std::size_t counted = 0;
  std::string record;
  for (; done && counted < entries.size(); ++counted) {
    const JournalEntry& e = entries[counted];
    if (e.record_at != end || e.record_size > *size - end) break;
    record.resize(e.record_size);
    const Expected<std::int64_t> got = f.ReadAt(record.data(), record.size(), end);
    if (!got) {
      done = got.error();
      break;
    }
    if (*got != static_cast<std::int64_t>(record.size()) || JournalSum(record) != e.record_sum) {
      break;
    }
    end += e.record_size;
  }
  if (done && end != *size) done = f.Truncate(end);
  if (done) done = f.Sync();
  if (Status closed = f.Close(); done && !closed) done = closed;
  if (!done) {
    Warn(rs, "Error, couldn't cut %s back to the records of its journal\n", path.c_str());
    Reason(rs, path, done.error().reason);
    MarkFailed(rs);
    return false;
  }
  entries.resize(counted);
  return true;
}

// The stored message of `e` with the gate mark, when it is still the
// message as it was read; nothing when it is gone, marked, or another.
// False on an error other than its absence.
bool Unmarked(const JournalEntry& e, const std::string& path, const std::string& mark,
              std::optional<std::string>& marked, Error& error) {
  marked.reset();
  std::string bytes;
  if (Status read = ReadWholeFile(path, bytes); !read) {
    error = read.error();
    return read.error().IsMissing();
  }
  if (bytes.size() != e.source_size || bytes.size() < kFidoHeaderSize ||
      JournalSum(bytes) != e.source_sum) {
    return true;
  }
  marked = bytes.substr(0, kFidoHeaderSize) + mark + bytes.substr(kFidoHeaderSize);
  return true;
}

// Marks, in one batch, the messages of `dir` that the entries name and
// that are still unmarked. False, said, with them claimed, when it fails.
bool MarkIn(RunState& rs, ImportScratch& s, const std::string& dir,
            const std::vector<const JournalEntry*>& entries, const std::string& mark) {
  FileReplacer marker(dir);
  marker.set_batched(Syncing());
  std::vector<std::string> paths;
  std::string failed_path;
  Error error;
  Status done;
  for (const JournalEntry* e : entries) {
    const std::string path = JoinPath(dir, e->name);
    std::optional<std::string> marked;
    if (!Unmarked(*e, path, mark, marked, error)) {
      done = error;
      failed_path = path;
      paths.push_back(path);
      continue;
    }
    if (!marked) continue;
    paths.push_back(path);
    if (!done) continue;
    if (done = marker.Prepare(path, *marked); !done) failed_path = path;
  }
  if (done && marker.prepared() == 0) return true;
  if (done) done = marker.SyncTemporaries();
  if (done) done = marker.Commit();
  if (done) done = marker.SyncNames();
  if (done) return true;
  if (failed_path.empty()) failed_path = paths.empty() ? dir : paths.front();
  Warn(rs, "Error marking %s as gated: %s\n", failed_path.c_str(), done.error().step.c_str());
  Reason(rs, failed_path, done.error().reason);
  Warn(rs, "Its record is out already; the next run marks it\n");
  MarkFailed(rs);
  for (const std::string& p : paths) s.claimed.insert(p);
  return false;
}

// The messages of every entry wait, unmarked, for the next run: whether
// their records count is not known yet.
bool Claim(ImportScratch& s, const Journal& j) {
  for (const JournalEntry& e : j.entries) s.claimed.insert(JoinPath(e.dir, e.name));
  return true;
}

// Marks every counted message still unmarked; true when all are.
bool MarkJournaled(RunState& rs, ImportScratch& s, const Journal& j) {
  std::map<std::string, std::vector<const JournalEntry*>> by_dir;
  for (const JournalEntry& e : j.entries) by_dir[e.dir].push_back(&e);
  bool all = true;
  for (const auto& [dir, entries] : by_dir) all = MarkIn(rs, s, dir, entries, j.mark) && all;
  return all;
}

// The hidden packet of a journal, its messages marked: the keys of its
// posts kept, then published (or removed when it holds nothing). True
// when it is out of the way.
bool PublishRecovered(RunState& rs, ImportScratch& s, const std::string& path, const Journal& j) {
  if (j.entries.empty()) return RemoveOrSay(rs, path);
  std::map<std::int64_t, std::uint64_t> identities;
  for (const JournalEntry& e : j.entries) {
    if (e.identity != 0) identities[e.record_at] = e.identity;
  }
  AddPacketKeys(rs, s.keys, rs.wwivpath, path, Now(), identities);
  if (!SavePostKeys(rs, s.keys)) {  // before the board can see the packet
    Warn(rs, "Imported messages kept in %s for the next run\n", path.c_str());
    return false;
  }
  return PublishHidden(rs, rs.wwivpath, path, true);
}

// False when the journal cannot be read: which messages have records
// out is then unknown.
bool RecoverJournal(RunState& rs, ImportScratch& s, const std::string& name) {
  const std::string datadir = rs.wwivpath;
  const std::string journal = JoinPath(datadir, name);
  const std::string packet = JoinPath(datadir, CompanionName(name, kJournalKind, kPacketKind));
  std::string bytes;
  if (Status read = ReadWholeFile(journal, bytes); !read) {
    Warn(rs, "Error reading %s: nothing is imported until it can be read\n", journal.c_str());
    Reason(rs, read.error());
    MarkFailed(rs);
    return false;
  }
  Journal j;
  if (!DecodeJournal(bytes, j)) j = Journal{};  // its head never reached the disk: nothing counts
  bool hidden = PathExists(packet);
  if (hidden && PublishedAlready(packet)) {
    if (!RemoveOrSay(rs, packet)) return Claim(s, j);
    hidden = false;
  }
  if (hidden && !CutToJournal(rs, packet, j.entries)) return Claim(s, j);
  const bool marked = MarkJournaled(rs, s, j);
  if (hidden && !PublishRecovered(rs, s, packet, j)) return true;
  if (marked) RemoveOrSay(rs, journal);
  return true;
}

}  // namespace

bool RecoverStoppedRuns(RunState& rs, ImportScratch& s) {
  RecoverPackets(rs, rs.wwivpath, [&](const std::string& path) {
    AddPacketKeys(rs, s.keys, rs.wwivpath, path, Now());
    return SavePostKeys(rs, s.keys);  // before the board can see the packet
  });
  const Expected<std::vector<std::string>> journals = StaleHiddenNames(rs.wwivpath, kJournalKind);
  if (!journals) {
    // A stopped run's journal not seen: its messages would be imported again.
    Warn(rs, "Error reading %s: nothing is imported until it can be read\n", rs.wwivpath.c_str());
    Reason(rs, journals.error());
    MarkFailed(rs);
    return false;
  }
  bool known = true;
  for (const std::string& name : *journals) known = RecoverJournal(rs, s, name) && known;
  return known;
}

}  // namespace rovane
