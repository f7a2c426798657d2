/*
 * Forwards to the general address functions: parsing starts from the full own address, while
 * naming needs only the own zone.
 */
#include "core/address.h"

namespace rovane {

FidoAddress OwnAddress(const Config& cfg) { return {cfg.FidoZone, cfg.FidoNet, cfg.FidoNode, 0}; }

FidoAddress Faddress(const Config& cfg, std::string& text) {
  return Faddress(text, OwnAddress(cfg));
}

std::string Fname(const Config& cfg, const FidoAddress& a, const std::string& name) {
  return Fname(name, a, cfg.FidoZone);
}

}  // namespace rovane
