/*
 * Resolves a configured area directory and gathers its access rights, message count, highest
 * number, high-water mark and next export name into one AreaFacts, which keeps its defaults when
 * the directory does not exist.
 */
#include "tools/area_facts.h"

#include <algorithm>

#include "export/msg_dir.h"
#include "formats/stored_names.h"
#include "platform/access.h"
#include "platform/any_case.h"
#include "platform/ascii.h"
#include "platform/dir_sizes.h"
#include "platform/exists.h"

namespace rovane::tools {

AreaFacts LookAtArea(const std::string& configured, bool netmail) {
  AreaFacts f;
  f.found = ResolveDir(configured);
  f.relative = f.found.empty() || f.found[0] != '/';
  f.exists = IsDirectory(f.found);
  if (!f.exists) return f;
  f.writable = CanCreateIn(f.found);
  f.readable = CanListDir(f.found);
  bool upper = false, other = false;
  for (const DirEntry& e : FindStoredMessages(f.found)) {
    (e.name.compare(e.name.size() - 3, 3, "MSG") == 0 ? upper : other) = true;
    // The case check above has already run, so 1.msg counts towards mixed_case even where it is no
    // message.
    if (!netmail && EqualNoCase(e.name, "1.msg")) continue;
    ++f.messages;
    f.highest = std::max(f.highest, LeadingNumber(e.name));
  }
  f.mixed_case = upper && other;
  const MsgDir d = ScanMsgDir(f.found, false);  // a look: nothing is removed
  f.has_high_water = d.high_water.has_value();
  f.high_water = d.high_water.value_or(0);
  // With 41 as the last number the name begins with 42.
  f.next_name = std::to_string(d.last + 1) + "." + d.suffix;
  return f;
}

}  // namespace rovane::tools
