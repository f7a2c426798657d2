/*
 * Turns Packet values into type 2 packet bytes and back, and picks lines out of message texts.
 * Writing goes header, messages, closing word, and a caller doing it piece by piece must keep that
 * order. ParsePacket moves one offset through the bytes, which the helpers advance past what they
 * have read, and stops at the closing word or at the first message it cannot read. AreaTag and
 * FindKludge both go through TextLines, so they see the same line splitting.
 */
#include "peer/ftn_packet.h"

#include <string>

#include "formats/bytes.h"

namespace rovane::peer {
namespace {

constexpr std::size_t kPacketHeaderSize = 58;
// Counts the leading type word, which ParsePacket has already taken when ParseMessage starts;
// hence the "- 2" there.
constexpr std::size_t kMessageHeaderSize = 14;

void Append16(std::string& out, std::uint16_t v) {
  std::uint8_t b[2];
  Put16(b, v);
  out.append(reinterpret_cast<const char*>(b), 2);
}


// Reads the NUL-terminated text at `pos` of at most `max` bytes with its NUL.
bool TakeText(const std::string& bytes, std::size_t& pos, std::size_t max, std::string& out) {
  std::size_t end = bytes.find('\0', pos);
  // `max` counts the NUL: the default date has 19 characters and just fits its 20.
  if (end == std::string::npos || end - pos >= max) return false;
  out = bytes.substr(pos, end - pos);
  pos = end + 1;
  return true;
}

bool ParseMessage(const std::string& bytes, std::size_t& pos, PacketMessage& m) {
  if (bytes.size() - pos < kMessageHeaderSize - 2) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + pos);
  m.origNode = Get16(p);
  m.destNode = Get16(p + 2);
  m.origNet = Get16(p + 4);
  m.destNet = Get16(p + 6);
  m.attribute = Get16(p + 8);
  m.cost = Get16(p + 10);
  pos += kMessageHeaderSize - 2;
  // The fields are read in file order, and the first that fails ends the chain. The last limit,
  // the size of the whole packet, cannot be reached, so the text needs just its NUL.
  return TakeText(bytes, pos, 20, m.date) && TakeText(bytes, pos, 36, m.to) &&
         TakeText(bytes, pos, 36, m.from) && TakeText(bytes, pos, 72, m.subject) &&
         TakeText(bytes, pos, bytes.size(), m.text);
}

}  // namespace

// 15 Jan 2024 12:00:00, no baud: a tosser reads none of it.
std::string PacketHeader(const FtnAddress& orig, const FtnAddress& dest,
                         const std::string& password) {
  std::uint8_t h[kPacketHeaderSize] = {};
  const std::uint16_t words[] = {orig.node, dest.node, 2024, 0, 15, 12, 0, 0, 0, 2,
                                 orig.net,  dest.net};
  // words[i] lands at offset 2 * i, so the 2 at index 9 becomes the packet type at 18, and the
  // nets follow at 20 and 22.
  for (std::size_t i = 0; i < std::size(words); ++i) Put16(h + 2 * i, words[i]);
  // A longer password is cut at 8 bytes; a shorter one keeps the zero bytes of h behind it.
  for (std::size_t i = 0; i < 8 && i < password.size(); ++i)
    h[26 + i] = static_cast<std::uint8_t>(password[i]);
  Put16(h + 34, orig.zone);
  Put16(h + 36, dest.zone);
  return std::string(reinterpret_cast<const char*>(h), kPacketHeaderSize);
}

void AppendPacketMessage(std::string& out, const PacketMessage& m) {
  for (std::uint16_t w : {std::uint16_t{2}, m.origNode, m.destNode, m.origNet, m.destNet,
                          m.attribute, m.cost})
    Append16(out, w);
  for (const std::string* s : {&m.date, &m.to, &m.from, &m.subject, &m.text}) {
    out += *s;
    out += '\0';
  }
}

void EndPacket(std::string& packet) { Append16(packet, 0); }

std::string BuildPacket(const Packet& packet) {
  std::string out = PacketHeader(packet.orig, packet.dest, packet.password);
  for (const PacketMessage& m : packet.messages) AppendPacketMessage(out, m);
  EndPacket(out);
  return out;
}

Packet ParsePacket(const std::string& bytes, const std::string& name, const Report& report) {
  Packet pkt;
  if (bytes.size() < kPacketHeaderSize + 2) {
    report(name + ": " + std::to_string(bytes.size()) + " bytes, too short for a packet");
    return pkt;
  }
  const auto* h = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // A wrong packet type is reported, yet the messages are still read.
  if (Get16(h + 18) != 2) report(name + ": packet type " + std::to_string(Get16(h + 18)));
  pkt.orig = {Get16(h + 34), Get16(h + 20), Get16(h)};
  pkt.dest = {Get16(h + 36), Get16(h + 22), Get16(h + 2)};
  pkt.password = GetText(h + 26, 8);
  std::size_t pos = kPacketHeaderSize;
  while (true) {
    if (bytes.size() - pos < 2) {
      report(name + ": packet ends without its closing word");
      break;
    }
    std::uint16_t type = Get16(h + pos);
    pos += 2;
    if (type == 0) break;
    PacketMessage m;
    if (type != 2 || !ParseMessage(bytes, pos, m)) {
      report(name + ": bad message " + std::to_string(pkt.messages.size() + 1) + " (type " +
             std::to_string(type) + ") at offset " + std::to_string(pos - 2));
      // Without the end of this message the start of the next is unknown, so reading stops here.
      break;
    }
    pkt.messages.push_back(std::move(m));
  }
  return pkt;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') continue;
    if (c == '\r') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // A final CR adds no empty line, while empty lines in between are kept: "Hi\r\rBye\r" gives
  // "Hi", "" and "Bye".
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string AreaTag(const PacketMessage& msg) {
  std::vector<std::string> lines = TextLines(msg.text);
  if (lines.empty() || lines[0].rfind("AREA:", 0) != 0) return "";
  return lines[0].substr(5);
}

bool FindKludge(const PacketMessage& msg, const std::string& keyword, std::string& value) {
  const std::string head = "\x01" + keyword;
  for (const std::string& line : TextLines(msg.text)) {
    if (line.rfind(head, 0) != 0) continue;
    std::size_t pos = head.size();
    if (pos < line.size() && line[pos] == ':') ++pos;
    if (pos < line.size() && line[pos] != ' ') continue;  // a longer keyword
    // At the end of the line pos + 1 would lie outside it and substr would throw, so the value is
    // taken as empty there. Otherwise the space is skipped: "MSGID: 1:100/1 1" gives "1:100/1 1".
    value = line.substr(pos == line.size() ? pos : pos + 1);
    return true;
  }
  return false;
}

}  // namespace rovane::peer
