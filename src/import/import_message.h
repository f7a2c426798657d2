// One stored message through the import pass: filter, convert, append its
// record to the packet, then mark it gated in place.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_state.h"
#include "import/packet_file.h"
#include "platform/fs.h"
#include "platform/replacer.h"

namespace rovane {

// Stored messages of this size or more are never imported.
inline constexpr std::int64_t kMaxStoredMessage = 28000;

// Buffers reused from message to message, and what the listing line of the
// last imported message shows.
struct ImportScratch {
  std::string file;    // the stored message as read
  std::string record;  // the packet record being built
  std::string marked;  // the stored message with the gate mark
  std::string addressee;
  std::string date;
  std::string to;
  std::string sender;
  std::int32_t size = 0;  // converted text length
};

// Imports `entry` of the area directory `dir` when it is meant for the
// gateway and not gated yet; true when it was. `marker` rewrites the
// stored messages of `dir`. Its record is in the packet
// and it is marked before this returns; any failure on the way is fatal and
// leaves the packet as it was before the record.
bool ImportStoredMessage(RunState& rs, Packet& packet, const std::string& dir,
                         const DirEntry& entry, FileReplacer& marker, ImportScratch& s);

}  // namespace rovane
