#include "export/compose.h"

#include "core/address.h"
#include "export/export_charset.h"
#include "formats/charset.h"
#include "formats/kludge.h"
#include "formats/node_list.h"

namespace rovane {
namespace {

bool Wanted(const RunState& rs, const std::string& to) {
  return rs.NETID_FLAG != 0 && !IsUucpAddressee(to);
}

std::string NetPrefix(const RunState& rs) {
  return rs.NetString.empty() ? std::string() : rs.NetString + ": ";
}

std::string NodeText(const RunState& rs, const NodeEntry& node, std::uint16_t from_system) {
  return NetPrefix(rs) + Format("%s [%s] - Node %d", node.name.c_str(), node.phone.c_str(),
                                static_cast<std::int16_t>(from_system));
}

// Tear and origin lines of FTS echomail; the node's text when the node
// list has it, else the network's.
std::string FtsOrigin(const RunState& rs, std::uint16_t from_system, const std::string& to) {
  if (!Wanted(rs, to)) return {};
  const NodeEntry* node = FindSortedNode(rs.Nodes, from_system);
  const std::string text =
      node ? NodeText(rs, *node, from_system)
           : Format("%s - Node %d", rs.NetString.empty() ? "WWIV" : rs.NetString.c_str(),
                    static_cast<std::int16_t>(from_system));
  return TearAndOriginLines(text, OwnAddress(rs));
}

}  // namespace

bool IsUucpAddressee(std::string_view to) { return to.starts_with("UUCP"); }

std::string OriginLine(const RunState& rs, std::uint16_t from_system, const std::string& to) {
  if (!Wanted(rs, to)) return {};
  const NodeEntry* node = FindSortedNode(rs.Nodes, from_system);
  if (!node) return {};
  return NodeText(rs, *node, from_system) + "\r\n\r\n";
}

std::string ComposeStoredMessage(const RunState& rs, bool netmail, const NetHeader& queued,
                                 const FidoMsgHeader& h, const FidoAddress& to,
                                 std::string_view text, std::uint32_t serial) {
  const bool fts = rs.FTS_FLAG != 0;
  const std::string origin =
      ToWrittenCharset(rs, fts && !netmail ? FtsOrigin(rs, queued.from_system, h.toUserName)
                                           : OriginLine(rs, queued.from_system, h.toUserName));
  std::string file;
  file.reserve(kFidoHeaderSize + 200 + text.size() + origin.size());
  std::uint8_t raw[kFidoHeaderSize];
  EncodeFidoMsgHeader(h, raw);
  file.append(reinterpret_cast<const char*>(raw), sizeof raw);
  if (to.point != 0) file += ToptLine(to.point);
  if (to.zone != rs.FidoZone) file += IntlLine(to, OwnAddress(rs));
  file += ExportGateMark(rs.LocalNode, rs.NetString, static_cast<std::int16_t>(queued.from_system),
                         static_cast<std::int16_t>(queued.from_user));
  if (fts) file += MsgIdLine(OwnAddress(rs), serial) + PidLine();
  if (const std::string& set = WrittenCharset(rs); !set.empty()) {
    file += ChrsLine(set, CharsetLevel(set));
  }
  if (rs.NETID_FLAG == 1) file += origin;
  file.append(text);
  file += "\r\n";
  if (rs.NETID_FLAG == 2) file += origin;
  file += '\0';
  return file;
}

}  // namespace rovane
