// Builders and readers of WWIV packets and queues for tests: a plain run of
// records, each a 24-byte NetHeader followed by `length` body bytes.
#pragma once

#include <string>
#include <vector>

#include "formats/net_header.h"

namespace rovane::test {

struct NetRecord {
  NetHeader header;
  std::string body;
};

// The header bytes as given (length untouched) followed by `body`.
std::string BuildNetMessage(const NetHeader& header, const std::string& body);
// The same with header.length set to body.size().
std::string BuildNetMessageWithLength(NetHeader header, const std::string& body);

// Every record of a packet or queue. A header cut short or a body that runs
// past the end fails the test and ends the list there.
std::vector<NetRecord> ReadPacket(const std::string& bytes);
// ReadPacket of the file at `path`; fails the test when it cannot be read.
std::vector<NetRecord> ReadPacketFile(const std::string& path);

// The parts of a type 2, 3, 5 or 7 body.
struct BodyParts {
  std::string addressee;  // type 7 only
  std::string subject;
  std::string sender;     // sender line without its CR LF
  std::string date;       // date line without its CR LF
  std::string text;       // the rest of the body, as it is
};

// Splits `body` of a message of type `msg_type`; a missing NUL or CR LF
// fails the test (parts found so far are kept).
BodyParts SplitBody(std::uint16_t msg_type, const std::string& body);
// The inverse: joins the parts as a body of `msg_type`.
std::string JoinBody(std::uint16_t msg_type, const BodyParts& parts);

}  // namespace rovane::test
