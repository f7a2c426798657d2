// The packet that one import pass writes: P1.NET .. P10.NET in the data
// directory, a plain run of records (24-byte header + body, see
// formats/net_header.h). Records are only ever whole: each goes in with
// one write and a flush, and is cut off again when anything after it fails.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_state.h"
#include "platform/file.h"

namespace rovane {

inline constexpr int kMaxPackets = 10;

struct Packet {
  File file;
  std::int64_t size = 0;  // bytes safely written so far
};

// Creates the first P<n>.NET (n = 1..10) that does not exist in any case.
// False, with the message printed, when all ten exist or the new file
// cannot be created.
bool OpenNewPacket(RunState& rs, const std::string& datadir, Packet& packet);

// Appends one whole record and flushes it. On failure the packet is cut
// back to its old size and the run ends (status 255) naming the packet.
void AppendRecord(RunState& rs, Packet& packet, const std::string& record);

// Cuts the last record off again (it was appended but its message could not
// be marked); a failure to do so is printed.
void TakeBackRecord(RunState& rs, Packet& packet, std::int64_t old_size);

// Closes the packet; a failure is printed and makes the run fail.
void ClosePacket(RunState& rs, Packet& packet);

}  // namespace rovane
