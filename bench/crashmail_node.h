// A crashmail node that tosses the generated packets: its settings (all
// paths absolute, as crashmail needs them), inbound, outbound and one *.MSG
// area for each area of the setup, under one folder.
//
//   <home>/crashmail.prefs   <home>/inbound/   <home>/log/crashmail.log
//   <home>/fido/netmail/  <home>/fido/echo01/ ...  <home>/bad/
#pragma once

#include <string>
#include <vector>

#include "setup_files.h"

namespace rovane::bench {

// Whether crashmail can be run here.
bool CrashmailInstalled();

// Makes the node anew in `home` (an absolute path), with empty areas.
void MakeTosserNode(const std::string& home, const Site& site);

// The command line of a toss of what lies in the inbound.
std::vector<std::string> TossCommand(const std::string& home);

// crashmail exits 0 even when a toss fails: its log and inbound tell.
// Throws when the log has an error line or no end line, or a packet was
// left in the inbound or put in the bad area.
void CheckToss(const std::string& home);

}  // namespace rovane::bench
