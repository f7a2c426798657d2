#include "core/address.h"

namespace rovane {

FidoAddress OwnAddress(const RunState& rs) { return {rs.FidoZone, rs.FidoNet, rs.FidoNode, 0}; }

FidoAddress Faddress(const RunState& rs, std::string& text) {
  return Faddress(text, OwnAddress(rs));
}

std::string Fname(const RunState& rs, const FidoAddress& a, const std::string& name) {
  return Fname(name, a, rs.FidoZone);
}

}  // namespace rovane
