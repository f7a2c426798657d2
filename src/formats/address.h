// FidoNet address texts: zone:net/node.point and its partial forms, and
// the "name OF address" form of a netmail name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rovane {

struct FidoAddress {
  std::int16_t zone = 0, net = 0, node = 0, point = 0;
};

// Parses `text`, starting from `own` with point 0: each piece before ':'
// is the zone, before '/' the net, before '.' the node, and the last piece
// the node (or the point after a '.'). Each separator of the text is
// overwritten with a NUL, as callers of old expect. The text ends at its
// first NUL.
FidoAddress Faddress(std::string& text, const FidoAddress& own);

// Whether an address text, read as Faddress reads it, names a node: the
// piece that gives the node has digits ("abc", "100/" and an empty text do
// not), and a zone comes with a net ("1:100" is a net, not a node). A bare
// node number ("5") is a node of the own net.
bool NamesNode(std::string_view text);

// "name OF net/node", with ".point" when the point is not 0 and "zone:"
// in front when the zone is not `own_zone`.
std::string Fname(const std::string& name, const FidoAddress& a, std::int16_t own_zone);

}  // namespace rovane
