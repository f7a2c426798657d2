// Mail as a FidoNet uplink sends it to the gateway's node: echomail for 20
// areas and netmail for the node itself, each message both as it travels
// in a packet and as the stored message a tosser writes of it.
#pragma once

#include <string>

#include "peer/ftn_packet.h"
#include "rng.h"
#include "setup_files.h"

namespace rovane::bench {

using peer::FtnAddress;
using peer::PacketMessage;

inline constexpr int kEchoAreas = 20;

// Area 0 is netmail, 1 .. kEchoAreas echomail.
std::string AreaDir(int area);  // "fido/netmail", "fido/echo01" ...
std::string AreaTag(int area);  // "BENCH.ECHO01" ...

FtnAddress UplinkNode(const Site& site);
FtnAddress OwnNode(const Site& site);

struct UplinkMessage {
  int area = 0;
  bool gated = false;     // carries this gateway's mark: never imported
  PacketMessage packed;   // with AREA:, SEEN-BY and PATH as an uplink sends them
  std::string stored;     // the *.MSG file a tosser makes of it
};

// The bounds of a message's text, in bytes.
struct TextSizes {
  int least = 200, most = 4000;
};
// Large mail: with its kludges a stored message of 20 to 27 KB, below the
// gateway's limit of 28,000 bytes.
inline constexpr TextSizes kLargeTexts{19500, 26500};

// Message `index` of a run: areas in turn, every fifth one already gated,
// texts of `sizes` with CR line ends, kludges, tear and origin lines.
UplinkMessage MakeUplinkMessage(Rng& rng, const Site& site, int index, TextSizes sizes = {});

}  // namespace rovane::bench
