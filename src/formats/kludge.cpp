#include "formats/kludge.h"

#include "platform/format.h"

namespace rovane {

std::string ImportGateMark(std::int16_t local_node) {
  return Format("%cDUZODUZE: %d%c%c", 1, local_node, 13, 10);
}

std::string ExportGateMark(std::int16_t local_node, const std::string& network,
                           std::int16_t from_node, std::int16_t from_user) {
  return Format("%cDUZODUZE: %d %s N%d U%d%c%c", 1, local_node, network.c_str(), from_node,
                from_user, 13, 10);
}

std::string ToptLine(std::int16_t point) { return Format("%cTOPT %d%c%c", 1, point, 13, 10); }

std::string IntlLine(const FidoAddress& dest, const FidoAddress& own) {
  return Format("%cINTL %d:%d/%d %d:%d/%d%c%c", 1, dest.zone, dest.net, dest.node, own.zone,
                own.net, own.node, 13, 10);
}

}  // namespace rovane
