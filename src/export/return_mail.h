// Email by name that names no FidoNet address goes back to its sender.
//
// The board queues email to "bob fido" for the gateway like any other; in
// FidoNet it would go to net 0, which no node is in, and the tosser would
// route it to a node that is not there. The export pass exports none
// such: it sends the sender a WWIV email by number (type 2) that says why
// and how to write the address, in a packet of its own published as the
// import pass's are, and only then marks the queued email consumed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"
#include "formats/fido_msg_header.h"

namespace rovane {

// The hidden name's kind of a returned email while it is written.
inline constexpr const char* kReturnKind = "return";

// After Fidoize of an email: it names no FidoNet address (neither the
// addressee's "name OF zone:net/node" nor a FIDONET "To:" line gave a
// net; FidoNet has no net 0).
bool LacksFidoAddress(const FidoMsgHeader& h);

// The record that goes back to the sender of the queued email whose header
// is `original` and whose body is `body`: type 2 to (from_system,
// from_user), from the gateway's node.
std::string ReturnedEmail(const RunState& rs, const NetHeader& original, std::string_view body,
                          std::uint32_t now);

// Publishes it as a packet in the data directory. False, with the reason
// printed (a warning), when it could not be.
bool SendBack(RunState& rs, const std::string& record);

// For --check: whether the queued email by name (`header`, `body`) would
// go back to its sender, converted as the export pass converts it.
bool WouldReturn(const NetHeader& header, std::string_view body);

}  // namespace rovane
