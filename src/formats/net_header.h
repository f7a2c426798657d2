// WWIV network message header: 24 bytes, little-endian, at the start of
// every message of a packet (P*.NET) or a queue (s*.NET). The body of
// `length` bytes follows; the next header starts right after it.
//
//   off  width  field
//    0    2     to_system     node the message goes to
//    2    2     to_user       user on that node (email by number), else 0
//    4    2     from_system   node it comes from
//    6    2     from_user     sender's user number
//    8    2     msg_type      kMsg* below; 0xFFFF once the gateway took it
//   10    2     msg_subtype   sub type of a post, 6969 for the report
//   12    2     list_len      0; in a queue, N > 0 node numbers (2 bytes each)
//                               stand between the header and the body, not
//                               counted in length
//   14    4     date          seconds since 1970-01-01 UTC (unsigned)
//   18    4     length        body bytes that follow
//   22    2     method        always 0
#pragma once

#include <cstdint>
#include <string>

namespace rovane {

inline constexpr std::size_t kNetHeaderSize = 24;
inline constexpr std::size_t kNetHeaderTypeOffset = 8;

inline constexpr std::uint16_t kMsgEmailByNumber = 2;
inline constexpr std::uint16_t kMsgPost = 3;
inline constexpr std::uint16_t kMsgPostToHost = 5;
inline constexpr std::uint16_t kMsgReport = 6;
inline constexpr std::uint16_t kMsgEmailByName = 7;
// A post as WWIV 5 writes it: the body starts with the sub type as text
// and a NUL, then the body of a type 3 post.
inline constexpr std::uint16_t kMsgNewPost = 26;
inline constexpr std::uint16_t kMsgConsumed = 0xFFFF;
inline constexpr std::uint16_t kReportSubtype = 6969;

struct NetHeader {
  std::uint16_t to_system = 0;
  std::uint16_t to_user = 0;
  std::uint16_t from_system = 0;
  std::uint16_t from_user = 0;
  std::uint16_t msg_type = 0;
  std::uint16_t msg_subtype = 0;
  std::uint16_t list_len = 0;
  std::uint32_t date = 0;
  std::uint32_t length = 0;
  std::uint16_t method = 0;
};

void EncodeNetHeader(const NetHeader& h, std::uint8_t out[kNetHeaderSize]);
NetHeader DecodeNetHeader(const std::uint8_t in[kNetHeaderSize]);

// The header's 24 bytes followed by `body`: one whole packet record.
std::string EncodeNetMessage(const NetHeader& h, const std::string& body);

}  // namespace rovane
