#include "formats/address.h"

#include <string_view>

#include "formats/number.h"

namespace rovane {

void Faddress(RunState& rs, std::string& text) {
  rs.Zone = rs.FidoZone;
  rs.FNet = rs.FidoNet;
  rs.FNode = rs.FidoNode;
  rs.Point = 0;
  bool point = false;
  std::size_t start = 0;
  auto piece = [&](std::size_t end) {
    return Atoi16(std::string_view(text).substr(start, end - start));
  };
  for (std::size_t i = 0;; ++i) {
    if (i >= text.size() || text[i] == '\0') {
      (point ? rs.Point : rs.FNode) = piece(i);
      return;
    }
    char c = text[i];
    if (c != ':' && c != '/' && c != '.') continue;
    text[i] = '\0';
    std::int16_t v = piece(i);
    if (c == ':') rs.Zone = v;
    if (c == '/') rs.FNet = v;
    if (c == '.') {
      point = true;
      rs.FNode = v;
    }
    start = i + 1;
  }
}

std::string Fname(const RunState& rs, const std::string& name) {
  const bool own_zone = rs.Zone == rs.FidoZone;
  if (own_zone && rs.Point == 0) return Format("%s OF %d/%d", name.c_str(), rs.FNet, rs.FNode);
  if (own_zone) return Format("%s OF %d/%d.%d", name.c_str(), rs.FNet, rs.FNode, rs.Point);
  if (rs.Point == 0) {
    return Format("%s OF %d:%d/%d", name.c_str(), rs.Zone, rs.FNet, rs.FNode);
  }
  return Format("%s OF %d:%d/%d.%d", name.c_str(), rs.Zone, rs.FNet, rs.FNode, rs.Point);
}

}  // namespace rovane
