// FidoNet type 2 packets as an uplink sends them to a tosser's inbound.
//
// Packet header, 58 bytes, 16-bit little-endian words: origNode, destNode,
// year, month (0-11), day, hour, minute, second, baud, the type 2,
// origNet, destNet, a product code and a serial byte, an 8-byte password,
// origZone, destZone, 20 bytes of fill. Then per message the word 2,
// origNode, destNode, origNet, destNet, attribute, cost, and four
// NUL-terminated texts (date of at most 19 characters, to, from, subject)
// and the NUL-terminated text. A word 0 ends the packet.
#pragma once

#include <cstdint>
#include <string>

namespace rovane::bench {

struct FtnNode {
  std::uint16_t zone = 0, net = 0, node = 0;
};

struct PacketMessage {
  std::uint16_t origNode = 0, destNode = 0, origNet = 0, destNet = 0;
  std::uint16_t attribute = 0;
  std::string date, to, from, subject;
  std::string text;  // without its closing NUL
};

// A packet's bytes are its header, its messages, and the closing word.
std::string PacketHeader(const FtnNode& orig, const FtnNode& dest);
void AppendPacketMessage(std::string& packet, const PacketMessage& m);
void EndPacket(std::string& packet);

}  // namespace rovane::bench
