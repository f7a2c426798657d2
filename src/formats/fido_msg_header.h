// FidoNet stored message header (*.MSG): the first 190 bytes of the file,
// little-endian 16-bit words; the text follows up to the end of the file.
//
//   off  width  field
//    0    36    fromUserName   NUL-terminated, NUL-filled
//   36    36    toUserName
//   72    72    subject
//  144    20    DateTime       "01 Jan 00  00:00:00" and a NUL
//  164     2    timesRead
//  166     2    destNode
//  168     2    origNode
//  170     2    cost
//  172     2    origNet
//  174     2    destNet
//  176     2    destZone       the optional zone and point words that much
//  178     2    origZone       FidoNet software reads; the export pass writes
//  180     2    destPoint      them (kludge lines carry the same addresses)
//  182     2    origPoint
//  184     2    replyTo        (a scanner's high-water mark in 1.msg)
//  186     2    Attribute
//  188     2    nextReply
//
// A text field full to its width without a NUL is taken whole; writers
// store at most width - 1 characters.
#pragma once

#include <cstdint>
#include <string>

namespace rovane {

inline constexpr std::size_t kFidoHeaderSize = 190;

inline constexpr std::uint16_t kAttrPrivate = 0x0001;
inline constexpr std::uint16_t kAttrSent = 0x0008;
inline constexpr std::uint16_t kAttrKillSent = 0x0080;
inline constexpr std::uint16_t kAttrLocal = 0x0100;

struct FidoMsgHeader {
  std::string fromUserName;
  std::string toUserName;
  std::string subject;
  std::string DateTime;
  std::uint16_t timesRead = 0;
  std::uint16_t destNode = 0;
  std::uint16_t origNode = 0;
  std::uint16_t cost = 0;
  std::uint16_t origNet = 0;
  std::uint16_t destNet = 0;
  std::uint16_t destZone = 0;
  std::uint16_t origZone = 0;
  std::uint16_t destPoint = 0;
  std::uint16_t origPoint = 0;
  std::uint16_t replyTo = 0;
  std::uint16_t Attribute = 0;
  std::uint16_t nextReply = 0;
};

void EncodeFidoMsgHeader(const FidoMsgHeader& h, std::uint8_t out[kFidoHeaderSize]);
FidoMsgHeader DecodeFidoMsgHeader(const std::uint8_t in[kFidoHeaderSize]);

}  // namespace rovane
