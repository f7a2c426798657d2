// FidoNet type 2 packets (*.pkt, and the *.out files of a Binkley-style
// outbound), written for a tosser's inbound and read from what it sends:
// the one packet writer and reader of the tests and the benchmarks.
//
// Packet header, 58 bytes, 16-bit little-endian words:
//   off  field              off  field
//    0   origNode            20  origNet
//    2   destNode            22  destNet
//    4   year                24  product code (1 byte)
//    6   month (0-11)        25  serial (1 byte)
//    8   day                 26  password (8 bytes, NUL-padded)
//   10   hour                34  origZone
//   12   minute              36  destZone
//   14   second              38  fill (20 bytes; type 2+ keeps points here)
//   16   baud
//   18   packet type, 2
//
// Then per message: the word 2, then origNode, destNode, origNet, destNet,
// attribute, cost (14 bytes in all), and four NUL-terminated texts: date
// (at most 20 bytes with its NUL), to (36), from (36), subject (72), then
// the NUL-terminated text. A word 0 where the next message's 2 would be
// ends the packet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rovane::peer {

struct FtnAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
};

struct PacketMessage {
  std::uint16_t origNode = 0;
  std::uint16_t destNode = 0;
  std::uint16_t origNet = 0;
  std::uint16_t destNet = 0;
  std::uint16_t attribute = 0;
  std::uint16_t cost = 0;
  std::string date = "15 Jan 24  12:00:00";
  std::string to;
  std::string from;
  std::string subject;
  std::string text;  // without its final NUL
};

struct Packet {
  FtnAddress orig;
  FtnAddress dest;
  std::string password;
  std::vector<PacketMessage> messages;
};

// Where a peer's trouble goes: a test fails with it and goes on, a
// benchmark throws.
using Report = std::function<void(const std::string&)>;

// A packet's bytes are its header, its messages, and the closing word;
// written in one go, or a message at a time for packets too big to hold
// twice.
std::string BuildPacket(const Packet& packet);
std::string PacketHeader(const FtnAddress& orig, const FtnAddress& dest,
                         const std::string& password = "");
void AppendPacketMessage(std::string& packet, const PacketMessage& m);
void EndPacket(std::string& packet);

// Parses a packet; anything malformed is reported with `name` in the
// message, and the messages read so far are kept.
Packet ParsePacket(const std::string& bytes, const std::string& name, const Report& report);

// The lines of a message text: split at CR, line feeds dropped.
std::vector<std::string> TextLines(const std::string& text);
// The tag of the message's leading "AREA:" line; empty for netmail.
std::string AreaTag(const PacketMessage& msg);
// The rest of the first ^A line whose keyword is `keyword` (e.g. "INTL"),
// and whether there is one.
bool FindKludge(const PacketMessage& msg, const std::string& keyword, std::string& value);

}  // namespace rovane::peer
