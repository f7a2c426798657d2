/*
 * Converts between a stored message and its file bytes, leaving the header layout to the header
 * codec and passing everything after it through unchanged. The versions that take a path only add
 * file access to the in-memory ones.
 */
#include "support/stored_message.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/temp_dir.h"

namespace rovane::test {

std::string BuildStoredMessage(const StoredMessage& msg) {
  std::uint8_t raw[kFidoHeaderSize] = {};
  EncodeFidoMsgHeader(msg.header, raw);
  std::string out(reinterpret_cast<const char*>(raw), kFidoHeaderSize);
  out += msg.text;
  return out;
}

StoredMessage ParseStoredMessage(const std::string& bytes) {
  StoredMessage msg;
  // A file of exactly the header size passes: substr at the end is allowed and gives empty text.
  if (bytes.size() < kFidoHeaderSize) {
    ADD_FAILURE() << "stored message of " << bytes.size() << " bytes is shorter than its header";
    return msg;
  }
  msg.header = DecodeFidoMsgHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  msg.text = bytes.substr(kFidoHeaderSize);
  return msg;
}

FidoMsgHeader MakeFidoHeader(const std::string& from, const std::string& to,
                             const std::string& subject, const std::string& date) {
  FidoMsgHeader h;
  h.fromUserName = from;
  h.toUserName = to;
  h.subject = subject;
  h.DateTime = date;
  return h;
}

void WriteStoredMessage(const std::string& path, const StoredMessage& msg) {
  WriteFile(path, BuildStoredMessage(msg));
}

StoredMessage ReadStoredMessage(const std::string& path) {
  return ParseStoredMessage(ReadFile(path));
}

}  // namespace rovane::test
