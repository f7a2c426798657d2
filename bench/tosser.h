// The crashmail node that tosses a setup's packets, on the shared peer:
// the setup's areas under one folder, the settings a sysop keeps day to
// day (errors and a line per packet, a dupe file that holds a whole run).
//
//   <home>/fido/netmail/  <home>/fido/echo01/ ...  <home>/bad/
#pragma once

#include <string>

#include "peer/crashmail_node.h"
#include "setup_files.h"

namespace rovane::bench {

using peer::CrashmailInstalled;

// Makes the node anew in `home` (an absolute path), with empty areas;
// trouble throws std::runtime_error.
peer::CrashmailNode MakeTosserNode(const std::string& home, const Site& site);

// crashmail exits 0 even when a toss fails: its log and inbound tell.
// Throws when the log has an error line or no end line, or a packet was
// left in the inbound or put in the bad area.
void CheckToss(const peer::CrashmailNode& node);

}  // namespace rovane::bench
