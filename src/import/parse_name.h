// Recipient resolution of an imported netmail: the stored addressee (after
// the incoming alias table) becomes a WWIV destination in the record's header.
//
//   "NAME"           by name on LocalNode                 msg_type 7
//   "N<node> U<n>"   user number n on that node           msg_type 2
//   "N<node> NAME"   by name on that node                 msg_type 7
#pragma once

#include <cstdint>
#include <string>

#include "core/run_state.h"
#include "formats/net_header.h"

namespace rovane {

// Rewrites `addressee` in place (upper case, alias, node prefix removed)
// and sets header.msg_type, to_system, to_user (by number) and list_len.
// Returns 1 for email by name (header.length grows by the addressee and
// its NUL, which go ahead of the subject) or 2 for email by number.
std::int16_t ParseName(const Config& cfg, std::string& addressee, NetHeader& header);

}  // namespace rovane
