/*
 * Turns headers and bodies into packet bytes and back. Reading walks the run by each header's
 * length field, the sole mark of where the next record starts; the body helpers then split or join
 * the text inside one record. Malformed input is reported as a non-fatal test failure, and what
 * was read before it is still returned.
 */
#include "support/packet.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/temp_dir.h"

namespace rovane::test {

std::string BuildNetMessage(const NetHeader& header, const std::string& body) {
  return EncodeNetMessage(header, body);
}

std::string BuildNetMessageWithLength(NetHeader header, const std::string& body) {
  header.length = static_cast<std::uint32_t>(body.size());
  return EncodeNetMessage(header, body);
}

std::vector<NetRecord> ReadPacket(const std::string& bytes) {
  std::vector<NetRecord> out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // The loop condition keeps pos below the size, so this unsigned subtraction cannot wrap.
    if (bytes.size() - pos < kNetHeaderSize) {
      ADD_FAILURE() << "header cut short at offset " << pos;
      break;
    }
    NetRecord rec;
    rec.header = DecodeNetHeader(reinterpret_cast<const std::uint8_t*>(bytes.data() + pos));
    pos += kNetHeaderSize;
    // Compared with the bytes left, so a huge claimed length cannot wrap a sum. A final header
    // with length 0 passes (0 > 0 is false) and gets an empty body.
    if (rec.header.length > bytes.size() - pos) {
      ADD_FAILURE() << "record at offset " << pos - kNetHeaderSize << " claims "
                    << rec.header.length << " body bytes, " << bytes.size() - pos << " left";
      break;
    }
    rec.body = bytes.substr(pos, rec.header.length);
    pos += rec.header.length;
    out.push_back(std::move(rec));
  }
  return out;
}

std::vector<NetRecord> ReadPacketFile(const std::string& path) {
  return ReadPacket(ReadFile(path));
}

namespace {

// Takes the text up to `sep` from `body` at `pos` and moves past the
// separator; false when the separator never comes.
bool TakeUntil(const std::string& body, std::size_t& pos, const std::string& sep,
               std::string& out, const char* what) {
  std::size_t end = body.find(sep, pos);
  if (end == std::string::npos) {
    ADD_FAILURE() << "body ends inside the " << what;
    out = body.substr(pos);
    pos = body.size();
    return false;
  }
  out = body.substr(pos, end - pos);
  pos = end + sep.size();
  return true;
}

}  // namespace

BodyParts SplitBody(std::uint16_t msg_type, const std::string& body) {
  BodyParts p;
  std::size_t pos = 0;
  // Built by count, since a string made from the literal "\0" alone would be empty and find would
  // match it at once.
  const std::string nul(1, '\0');
  if (msg_type == kMsgEmailByName && !TakeUntil(body, pos, nul, p.addressee, "addressee"))
    return p;
  // Each call starts where the last one left pos, so the order of these calls is the order of the
  // parts in the body.
  if (!TakeUntil(body, pos, nul, p.subject, "subject")) return p;
  if (!TakeUntil(body, pos, "\r\n", p.sender, "sender line")) return p;
  if (!TakeUntil(body, pos, "\r\n", p.date, "date line")) return p;
  p.text = body.substr(pos);
  return p;
}

std::string JoinBody(std::uint16_t msg_type, const BodyParts& parts) {
  std::string out;
  if (msg_type == kMsgEmailByName) {
    out += parts.addressee;
    out += '\0';
  }
  out += parts.subject;
  out += '\0';
  out += parts.sender + "\r\n";
  out += parts.date + "\r\n";
  out += parts.text;
  return out;
}

}  // namespace rovane::test
