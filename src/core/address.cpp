/*
 * Ties the address parser and formatter, which work on FidoAddress values, to the fields of the
 * run state.
 */
#include "core/address.h"

namespace rovane {

FidoAddress OwnAddress(const RunState& rs) { return {rs.FidoZone, rs.FidoNet, rs.FidoNode, 0}; }

FidoAddress CurrentAddress(const RunState& rs) { return {rs.Zone, rs.FNet, rs.FNode, rs.Point}; }

void SetCurrentAddress(RunState& rs, const FidoAddress& a) {
  rs.Zone = a.zone;
  rs.FNet = a.net;
  rs.FNode = a.node;
  rs.Point = a.point;
}

void Faddress(RunState& rs, std::string& text) {
  // The own address is the base handed over, not the current one, so an earlier parse does not
  // carry over.
  SetCurrentAddress(rs, Faddress(text, OwnAddress(rs)));
}

std::string Fname(const RunState& rs, const std::string& name) {
  return Fname(name, CurrentAddress(rs), rs.FidoZone);
}

}  // namespace rovane
