/*
 * Turns an addressee into the header's destination: "N5 U12" goes to user 12 at node 5, other text
 * goes by name, to the local node unless a node prefix precedes it.
 */
#include "import/parse_name.h"

#include <string_view>

#include "config/alias.h"
#include "formats/number.h"
#include "platform/ascii.h"

namespace rovane {
namespace {

std::int16_t ByName(NetHeader& header, const std::string& addressee, std::int16_t node) {
  header.msg_type = kMsgEmailByName;
  header.to_system = static_cast<std::uint16_t>(node);
  header.list_len = 0;
  // The name counts with one byte more, so the addressee must have its final form by now.
  header.length += static_cast<std::uint32_t>(addressee.size() + 1);
  return 1;
}

}  // namespace

std::int16_t ParseName(const Config& cfg, std::string& addressee, NetHeader& header) {
  addressee = UpperAscii(addressee);
  if (const std::string* alias = FindAlias(cfg, addressee)) {
    // Resolved once: the alias's target is not looked up again.
    addressee = *alias;
    addressee = UpperAscii(addressee);
  }
  const std::string_view text(addressee);
  const std::int16_t node = text.starts_with('N') ? Atoi16(text.substr(1)) : std::int16_t{0};
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || node <= 0) return ByName(header, addressee, cfg.LocalNode);

  const std::string_view after = text.substr(blank + 1);
  const std::int16_t user = after.starts_with('U') ? Atoi16(after.substr(1)) : std::int16_t{0};
  if (user != 0) {
    header.msg_type = kMsgEmailByNumber;
    header.to_system = static_cast<std::uint16_t>(node);
    header.to_user = static_cast<std::uint16_t>(user);
    header.list_len = 0;
    return 2;
  }
  // "N5 JOHN DOE" leaves "JOHN DOE", which adds 9 to the length; `text` and `after` are stale from
  // here.
  addressee.erase(0, blank + 1);
  return ByName(header, addressee, node);
}

}  // namespace rovane
