// The packet that one import pass writes: a plain run of records
// (formats/net_file.h) for the board's network
// software, published as P1.NET .. P10.NET in the data directory.
//
// The board must never see a record in part. So the records go into a
// hidden temporary of the data directory (".rovane-packet-...", see
// platform/run_names.h), each in one write, and are synced (the
// temporary's name too, once) before their stored messages are marked; at
// every end of the pass, a fatal one included, the temporary gets the
// first free P<n>.NET name (in any case) by a rename that never replaces
// a file, and the directory is synced, or it is removed when it holds
// nothing. Beside it lies its journal (".rovane-journal-..." of the same
// run and number, formats/import_journal.h): which stored message each
// record came from, written and synced with the batch's records, so that
// the next run keeps a stopped run's records and marks their messages
// instead of importing them again (import/stopped_runs.h,
// docs/durability.md).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dir_handle.h"
#include "platform/file.h"

namespace rovane {

struct Packet {
  Packet() = default;
  Packet(const Packet&) = delete;
  Packet& operator=(const Packet&) = delete;
  ~Packet();

  int fd = -1;            // the hidden temporary, open while the pass writes
  DirHandle data;         // the data directory, open
  std::string dir;        // the data directory
  std::string path;       // the temporary's full name
  std::int64_t size = 0;  // bytes of whole records written so far
  // False once a record could not be taken back: the temporary is then
  // left for the next run, which cuts it back to its whole records.
  bool whole = true;
  bool name_synced = false;  // the temporary's name is durable
  int journal_fd = -1;       // its journal, open while the pass writes
  std::string journal_path;
  std::int64_t journal_size = 0;  // bytes of the head and whole entries
  // Records and entries were cut since their last sync: both are synced
  // before the packet is published, so that no entry outlives its record.
  bool taken_back = false;
  // Messages were renamed whose directory sync has not come: their marks
  // may not last, so the journal stays for the next run.
  bool unsettled = false;
};

inline constexpr const char* kPacketKind = "packet";
inline constexpr const char* kJournalKind = "journal";

// Publishes the temporaries of stopped runs that have no journal (of an
// older version), each cut back to its whole records; one that cannot be
// published yet is kept, and said so. `before_publish`, when given, is
// shown each one's path first; where it says false, the packet waits.
void RecoverPackets(RunState& rs, const std::string& datadir,
                    const std::function<bool(const std::string&)>& before_publish = {});

// Publishes the closed hidden packet `path` of the data directory
// (`of_stopped_run`: a stopped run's, named once published); true when it
// is published. What stopped it is said, and the run fails.
bool PublishHidden(RunState& rs, const std::string& datadir, const std::string& path,
                   bool of_stopped_run);

// A hidden packet with a second name was published by link and unlink
// stopped in between.
bool PublishedAlready(const std::string& path);

// Removes `path`; a failure is said and makes the run fail.
bool RemoveOrSay(RunState& rs, const std::string& path);

// Starts this pass's temporary. False, with the message printed, when all
// of P1.NET .. P10.NET exist (nothing can be published, so nothing is
// imported) or the temporary cannot be created.
bool OpenNewPacket(RunState& rs, const std::string& datadir, Packet& packet);

// Appends one whole record in one write. False on failure, said, the
// temporary cut back to its old size: the run ends (status 255).
bool AppendRecord(RunState& rs, Packet& packet, const std::string& record);

// Appends a batch's entries (with the head first, when the journal is
// new) in one write. False, with the failure printed and the journal cut
// back, when it cannot.
bool AppendJournal(RunState& rs, Packet& packet, const std::string& bytes);

// Makes the records and entries written so far durable, and their names
// the first time. False, with the failure printed and the records since
// `from` and the entries since `journal_from` taken back, when it cannot.
bool SyncRecords(RunState& rs, Packet& packet, std::int64_t from, std::int64_t journal_from);

// Cuts the records from `old_size` on and their entries from
// `journal_at` on off again (their messages could not be marked); a
// failure to do so is printed, and the packet then waits for the next run.
void TakeBackRecord(RunState& rs, Packet& packet, std::int64_t old_size, std::int64_t journal_at);

// The end of the pass, whichever it is: closes the temporary and publishes
// it, or removes it when no record went in; the journal goes once its
// messages' marks are durable. With `keys_kept` false (ROVANE.KEY could
// not be replaced) the packet waits. A failure is printed and makes the
// run fail; the records then wait in the temporary for the next run.
void PublishPacket(RunState& rs, Packet& packet, bool keys_kept = true);

// How many bytes at the start of the open file `f` of `size` bytes are
// whole records, or the error of a read.
Expected<std::int64_t> WholeRecordsLength(File& f, std::int64_t size);

}  // namespace rovane
