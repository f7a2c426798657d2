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
#include "export/fidoize.h"
#include "formats/address.h"
#include "formats/fido_msg_header.h"

namespace rovane {

// The hidden name's kind of a returned email while it is written.
inline constexpr const char* kReturnKind = "return";

// Why an email goes back instead of out.
enum class ReturnWhy {
  None,      // it is exported
  NoAddress, // it names no FidoNet node: FidoNet has no net 0
  Gateway,   // it is to this gateway's own address, whose mail comes back in
};

// After Fidoize of an email, with the run's own address: whether and why
// it goes back. An address text that names no node (neither the
// addressee's "name OF zone:net/node" nor a FIDONET "To:" line gave one)
// leaves the header at net 0.
ReturnWhy WhyReturned(const Config& cfg, const ExportedMessage& m);

// The addressee and title of a queued email by name, from its body, as a
// WWIV reader shows them (control bytes as blanks): what the warning and
// the email sent back name it by.
struct ReturnedParts {
  std::string addressee;
  std::string title;
};
ReturnedParts ReturnedPartsOf(std::string_view body);

// What the listing's warning calls the email: its title and addressee as
// queued, and why it is not exported.
std::string ReturnedNote(const Config& cfg, const ReturnedParts& parts, ReturnWhy why);

// The record that goes back to the sender of the queued email whose header
// is `original` and whose body has `parts`: type 2 to (from_system,
// from_user), from the gateway's node.
std::string ReturnedEmail(const Config& cfg, const NetHeader& original, const ReturnedParts& parts,
                          std::uint32_t now, ReturnWhy why);

// Whether a packet name is free for the returned emails now; when none
// is, false with a warning.
bool CanSendBack(RunState& rs);

// For --check: whether the queued email by name (`header`, `body`) would
// go back to its sender, converted as the export pass converts it at an
// entry where the gateway's own address is `own`.
bool WouldReturn(const NetHeader& header, std::string_view body, const FidoAddress& own);

}  // namespace rovane
