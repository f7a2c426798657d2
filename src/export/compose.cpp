#include "export/compose.h"

#include "core/address.h"
#include "formats/kludge.h"
#include "formats/node_list.h"

namespace rovane {

std::string OriginLine(const RunState& rs, const std::string& to) {
  if (rs.NETID_FLAG == 0 || to.compare(0, 4, "UUCP") == 0) return {};
  const NodeEntry* node = FindNode(rs.Stats, rs.header.from_system);
  if (!node) return {};
  std::string line = rs.NetString.empty() ? std::string() : rs.NetString + ": ";
  line += Format("%s [%s] - Node %d%c%c%c%c", node->name.c_str(), node->phone.c_str(),
                 static_cast<std::int16_t>(rs.header.from_system), 13, 10, 13, 10);
  return line;
}

std::string ComposeStoredMessage(const RunState& rs, const FidoMsgHeader& h,
                                 std::string_view text) {
  const std::string origin = OriginLine(rs, h.toUserName);
  std::string file;
  file.reserve(kFidoHeaderSize + 160 + text.size() + origin.size());
  std::uint8_t raw[kFidoHeaderSize];
  EncodeFidoMsgHeader(h, raw);
  file.append(reinterpret_cast<const char*>(raw), sizeof raw);
  if (rs.Point != 0) file += ToptLine(rs.Point);
  if (rs.Zone != rs.FidoZone) file += IntlLine(CurrentAddress(rs), OwnAddress(rs));
  file += ExportGateMark(rs.LocalNode, rs.NetString, static_cast<std::int16_t>(rs.header.from_system),
                         static_cast<std::int16_t>(rs.header.from_user));
  if (rs.NETID_FLAG == 1) file += origin;
  file.append(text);
  file += "\r\n";
  if (rs.NETID_FLAG == 2) file += origin;
  file += '\0';
  return file;
}

}  // namespace rovane
