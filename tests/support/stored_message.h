// Builders and readers of FidoNet stored message files (*.MSG) for tests:
// the 190-byte header followed by the text bytes, nothing else.
#pragma once

#include <string>

#include "formats/fido_msg_header.h"

namespace rovane::test {

struct StoredMessage {
  FidoMsgHeader header;
  std::string text;  // bytes after the header, exactly as stored
};

// The 190 header bytes, then `text` as given.
std::string BuildStoredMessage(const StoredMessage& msg);
// Splits a stored message file; fails the test when it is shorter than its
// header (the result then has an empty header and no text).
StoredMessage ParseStoredMessage(const std::string& bytes);

// A netmail or echomail header with the fields tests usually care about;
// the rest stay 0 / empty.
FidoMsgHeader MakeFidoHeader(const std::string& from, const std::string& to,
                             const std::string& subject,
                             const std::string& date = "01 Jan 24  12:00:00");

// Writes the built file to `path` (parent folders created).
void WriteStoredMessage(const std::string& path, const StoredMessage& msg);
// Reads and parses `path`; fails the test when it cannot be read.
StoredMessage ReadStoredMessage(const std::string& path);

}  // namespace rovane::test
