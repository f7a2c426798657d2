// A WWIV packet (P*.NET) handed to the board: published in its data
// directory under the first packet name that nothing there has, and the
// listing told when none is free. The board's network software takes the
// packets by those names; a file under any other waits there unseen.
//
// The caller says what a failed publish was (each names the file it was on
// in its own words) and syncs the directory where its own durability needs
// it; SendPacket, which writes a packet whole, does both.
#pragma once

#include <optional>
#include <string>

#include "core/listing.h"
#include "platform/result.h"

namespace rovane {

// True when a packet name is free in `dir`; says so when none is.
bool PacketNameFree(Listing& l, const std::string& dir);

// How a publish that finds every name taken tells it: said, or left to
// the caller (a stopped run's packet, which the next pass names itself).
enum class WhenTaken { Say, Quiet };

// Publishes the closed hidden packet `path` of `dir` under the first free
// packet name: that name comes back, or nothing when all are taken (said
// as `taken` asks). On an error `path` is untouched and nothing is said.
Expected<std::optional<std::string>> PublishAsPacket(Listing& l, const std::string& path,
                                                     const std::string& dir,
                                                     WhenTaken taken = WhenTaken::Say);

// Writes `records` into a new hidden file of `kind` in `dir`
// (platform/run_names.h) and publishes it as a packet, synced. True when
// it is published; else false, said: no name free, or "Can't write to
// <dir> (<step>)" and the reason.
bool SendPacket(Listing& l, const std::string& dir, const char* kind, const std::string& records);

}  // namespace rovane
