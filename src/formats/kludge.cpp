#include "formats/kludge.h"

namespace rovane {

std::string ImportGateMark(std::int16_t local_node) {
  return Format("%cDUZODUZE: %d%c%c", 1, local_node, 13, 10);
}

std::string ExportGateMark(const RunState& rs, std::int16_t from_node, std::int16_t from_user) {
  return Format("%cDUZODUZE: %d %s N%d U%d%c%c", 1, rs.LocalNode, rs.NetString.c_str(), from_node,
                from_user, 13, 10);
}

std::string ToptLine(std::int16_t point) { return Format("%cTOPT %d%c%c", 1, point, 13, 10); }

std::string IntlLine(const RunState& rs, std::int16_t zone, std::int16_t net, std::int16_t node) {
  return Format("%cINTL %d:%d/%d %d:%d/%d%c%c", 1, zone, net, node, rs.FidoZone, rs.FidoNet,
                rs.FidoNode, 13, 10);
}

}  // namespace rovane
