/*
 * Cuts a message body into its parts from the front, each ended by a NUL or CR LF. The first part
 * whose end is missing takes all that is left and is recorded in cut, and the parts after it stay
 * empty.
 */
#include "formats/net_body.h"

namespace rovane {
namespace {

// Takes the text up to `end` from `rest` into `part`; false when it is not
// there.
bool Take(std::string_view& rest, std::string_view end, std::string& part) {
  const std::size_t at = rest.find(end);
  if (at == std::string_view::npos) {
    part.assign(rest);
    rest = {};
    return false;
  }
  part.assign(rest.substr(0, at));
  rest.remove_prefix(at + end.size());
  return true;
}

}  // namespace

const char* TypeName(std::uint16_t msg_type) {
  switch (msg_type) {
    case kMsgEmailByNumber:
      return "email by number";
    case kMsgPost:
      return "post";
    case kMsgPostToHost:
      return "post to the sub's host";
    case kMsgReport:
      return "traffic report";
    case kMsgEmailByName:
      return "email by name";
    case kMsgNewPost:
      return "post with its sub type as text";
    case kMsgConsumed:
      return "consumed";
    default:
      return "";
  }
}

bool HasTextParts(std::uint16_t t) {
  return t == kMsgEmailByNumber || t == kMsgPost || t == kMsgPostToHost || t == kMsgEmailByName ||
         t == kMsgNewPost;
}

const char* PartName(NetPart part) {
  switch (part) {
    case NetPart::SubType: return "the sub type";
    case NetPart::Addressee: return "the addressee";
    case NetPart::Title: return "the title";
    case NetPart::Sender: return "the sender line";
    case NetPart::Date: return "the date line";
    case NetPart::None: break;
  }
  return "";
}

// The type only decides whether a sub type or addressee comes first; any other type is split as
// title, sender and date, so ask HasTextParts beforehand.
NetBody SplitNetBody(std::uint16_t msg_type, std::string_view body) {
  using namespace std::string_view_literals;
  NetBody b;
  std::string_view rest = body;
  // The length is given because a view made from "\0" alone would be empty and match at once.
  const std::string_view nul("\0", 1);
  auto take = [&](NetPart part, std::string_view end, std::string& into) {
    if (b.cut == NetPart::None && !Take(rest, end, into)) b.cut = part;
  };
  if (msg_type == kMsgNewPost) take(NetPart::SubType, nul, b.sub_text);
  if (msg_type == kMsgEmailByName) take(NetPart::Addressee, nul, b.addressee);
  take(NetPart::Title, nul, b.title);
  take(NetPart::Sender, "\r\n"sv, b.sender);
  take(NetPart::Date, "\r\n"sv, b.date);
  // A view into the caller's body, which must outlive the result; the other parts are copies.
  b.text = rest;
  return b;
}

std::optional<std::string> SubTextOf(std::string_view body) {
  std::string text;
  // One byte more than the longest text, to hold its NUL: 31 characters are found, 32 are not. A
  // body starting with NUL gives an empty text, not nullopt.
  std::string_view start = body.substr(0, kSubTextMax + 1);
  if (!Take(start, std::string_view("\0", 1), text)) return std::nullopt;
  return text;
}

}  // namespace rovane
