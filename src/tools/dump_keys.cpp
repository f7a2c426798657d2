// ROVANE.KEY: one line per duplicate key that the import pass gave a WWIV
// 5 board's posts, oldest first as the file keeps them.
#include "formats/post_keys.h"
#include "platform/format.h"
#include "tools/dump_parts.h"
#include "tools/show.h"

namespace rovane::tools {

// The size goes out without a line end, so that the key count can complete the line after a good
// decode; a failed decode ends the line itself and then reports the damage below it. No keys is a
// valid file: the result is true and the column titles are left out.
bool DumpPostKeys(std::ostream& out, std::string_view bytes) {
  out << Format("post keys, %zu bytes", bytes.size());
  const Expected<std::vector<PostKey>> decoded = DecodePostKeys(bytes);
  if (!decoded) {
    out << "\n";
    Damaged(out, decoded.error().at, decoded.error().what);
    return false;
  }
  const std::vector<PostKey>& keys = *decoded;
  out << Format(", %zu key%s\n", keys.size(), keys.size() == 1 ? "" : "s");
  if (keys.empty()) return true;
  out << Format("  %-15s %6s %5s  %-37s %-37s %-16s %s\n", "sub type", "from", "user",
                "daten (header date)", "given", "title hash", "post hash");
  for (const PostKey& k : keys) {
    // The titles above repeat these widths, so both change together. The hashes are padded with
    // zeros to 16 hex digits: 255 prints as 00000000000000ff.
    out << Format("  %-15s %6u %5u  %-37s %-37s %016llx %016llx\n", Visible(k.sub).c_str(),
                  static_cast<unsigned>(k.from_system), static_cast<unsigned>(k.from_user),
                  StampText(k.daten).c_str(), StampText(k.given).c_str(),
                  static_cast<unsigned long long>(k.title),
                  static_cast<unsigned long long>(k.identity));
  }
  return true;
}

}  // namespace rovane::tools
