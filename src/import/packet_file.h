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
// nothing. A temporary left by a run that was stopped is cut back to its
// last whole record and published by the next import pass before it
// starts (docs/durability.md).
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
};

// Publishes the temporaries of stopped runs, each cut back to its whole
// records; one that cannot be published yet is kept, and said so.
// `before_publish`, when given, is shown each one's path first.
void RecoverPackets(RunState& rs, const std::string& datadir,
                    const std::function<void(const std::string&)>& before_publish = {});

// Starts this pass's temporary. False, with the message printed, when all
// of P1.NET .. P10.NET exist (nothing can be published, so nothing is
// imported) or the temporary cannot be created.
bool OpenNewPacket(RunState& rs, const std::string& datadir, Packet& packet);

// Appends one whole record in one write. On failure the temporary is cut
// back to its old size and the run ends (status 255) naming it.
void AppendRecord(RunState& rs, Packet& packet, const std::string& record);

// Makes the records written so far durable, and the temporary's name the
// first time. False, with the failure printed and the records since
// `from` taken back, when it cannot.
bool SyncRecords(RunState& rs, Packet& packet, std::int64_t from);

// Cuts the last record off again (it was appended but its message could not
// be marked); a failure to do so is printed.
void TakeBackRecord(RunState& rs, Packet& packet, std::int64_t old_size);

// The end of the pass, whichever it is: closes the temporary and publishes
// it, or removes it when no record went in. A failure is printed and makes
// the run fail; the records then wait in the temporary for the next run.
void PublishPacket(RunState& rs, Packet& packet);

// How many bytes at the start of the open file `f` of `size` bytes are
// whole records, or the error of a read.
Expected<std::int64_t> WholeRecordsLength(File& f, std::int64_t size);

}  // namespace rovane
