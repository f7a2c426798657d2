/*
 * Builds a packet as one growing byte string: PacketHeader starts it, AppendPacketMessage adds to
 * its end and EndPacket closes it. Nothing checks the order, so the caller must close the packet
 * once, after the last message.
 */
#include "ftn_packet.h"

#include "formats/bytes.h"

namespace rovane::bench {
namespace {

constexpr std::size_t kPacketHeaderSize = 58;

void Append16(std::string& out, std::uint16_t v) {
  std::uint8_t b[2];
  Put16(b, v);
  out.append(reinterpret_cast<const char*>(b), 2);
}

void AppendText(std::string& out, const std::string& text) {
  // A NUL inside the text would end the field early for a reader.
  out += text;
  out += '\0';
}

}  // namespace

std::string PacketHeader(const FtnNode& orig, const FtnNode& dest) {
  std::uint8_t h[kPacketHeaderSize] = {};
  // 21 Dec 2025 12:00:00, 9600 baud: a tosser reads none of it.
  const std::uint16_t words[] = {orig.node, dest.node, 2025, 11,       21,      12,
                                 0,         0,         9600, 2,        orig.net, dest.net};
  // The twelve words fill bytes 0 to 23, so the type 2 at index 9 lands at byte 18; bytes set
  // neither here nor below stay zero.
  for (std::size_t i = 0; i < std::size(words); ++i) Put16(h + 2 * i, words[i]);
  Put16(h + 34, orig.zone);
  Put16(h + 36, dest.zone);
  return std::string(reinterpret_cast<const char*>(h), sizeof h);
}

void AppendPacketMessage(std::string& packet, const PacketMessage& m) {
  for (std::uint16_t w : {std::uint16_t{2}, m.origNode, m.destNode, m.origNet, m.destNet,
                          m.attribute, std::uint16_t{0}})
    Append16(packet, w);
  AppendText(packet, m.date);
  AppendText(packet, m.to);
  AppendText(packet, m.from);
  AppendText(packet, m.subject);
  AppendText(packet, m.text);
}

void EndPacket(std::string& packet) { Append16(packet, 0); }

}  // namespace rovane::bench
