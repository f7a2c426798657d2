// The parts of a WWIV network message body, by its main type:
//
//   7 email by name      addressee NUL, title NUL, sender CR LF, date CR LF, text
//   2, 3, 5              title NUL, sender CR LF, date CR LF, text
//   26 post (WWIV 5)     sub type text NUL, then as type 3
//
// Other types (6, the report; 0xFFFF, a consumed message whose type is
// gone) have no such parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/net_header.h"

namespace rovane {

// The name of a main type: "post", "email by name", ... or "" when unknown.
const char* TypeName(std::uint16_t msg_type);

// Whether bodies of messages of type `t` are made of the parts above.
bool HasTextParts(std::uint16_t t);

// A part of the body, in their order.
enum class NetPart { None, SubType, Addressee, Title, Sender, Date };
// "the sub type", "the addressee", "the title", "the sender line", "the date line".
const char* PartName(NetPart part);

struct NetBody {
  std::string sub_text;   // type 26
  std::string addressee;  // type 7
  std::string title;
  std::string sender;     // without its CR LF
  std::string date;       // without its CR LF
  std::string_view text;  // the rest, as it is
  NetPart cut = NetPart::None;  // the part the body ends inside
};

// Splits a body of a type with text parts.
NetBody SplitNetBody(std::uint16_t msg_type, std::string_view body);

// The longest sub type text of a type 26 post that the queue index looks
// for; a longer one names no sub the configuration can hold.
inline constexpr std::size_t kSubTextMax = 31;

// The sub type text of a type 26 body as the queue index reads it: the
// part before the first NUL, when that NUL lies within the body's first
// kSubTextMax + 1 bytes (those of `body` that the file holds).
std::optional<std::string> SubTextOf(std::string_view body);

}  // namespace rovane
