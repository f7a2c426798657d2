// An area entry of FIDO.NET (a SUB: or the MAIL: line), as the
// configuration reader hands it to a pass, which holds it while it works
// the area.
#pragma once

#include <cstdint>
#include <string>

namespace rovane {

struct AreaEntry {
  std::string area;            // at most 39 characters; "Mail" for netmail
  std::string Path;            // the area's directory as configured (upper case)
  std::uint16_t sub_type = 0;  // 0 for the netmail entry and for a text sub type
  std::string sub_name;        // a SUB: line's sub type field as written ("12", "GENCHAT")
  bool sub_is_text = false;    // the sub type is a WWIV 5 text, not a number
  std::int16_t host_system = 0;
  std::uint8_t bd_flag = 0;  // 1: exported too (Y), 0: imported only
};

// The netmail entry (MAIL:); a sub type 0 SUB: line counts as one too, a
// text sub type does not.
inline bool IsNetmailEntry(const AreaEntry& e) { return e.sub_type == 0 && !e.sub_is_text; }

}  // namespace rovane
