/*
 * Cuts a message body into its leading fields by eating one string view from the front, so a field
 * starts right after the terminator of the one before. The first terminator not found puts the
 * field's name in `cut`, and the steps after it are skipped. The message type decides whether a
 * sub type or an addressee comes ahead of the title.
 */
#include "tools/net_body.h"

#include "formats/net_header.h"

namespace rovane::tools {
namespace {

// Takes the text up to `end` from `rest` into `part`; false when it is not
// there.
bool Take(std::string_view& rest, std::string_view end, std::string& part) {
  const std::size_t at = rest.find(end);
  if (at == std::string_view::npos) {
    // What is left still goes to the part, so a cut field keeps its bytes, and the emptied `rest`
    // leaves no text behind it.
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

NetBody SplitNetBody(std::uint16_t msg_type, std::string_view body) {
  using namespace std::string_view_literals;
  NetBody b;
  std::string_view rest = body;
  // The length is given because a view made from the bare literal would stop at the NUL and be
  // empty, and an empty search text matches at once.
  const std::string_view nul("\0", 1);
  if (msg_type == kMsgNewPost && !Take(rest, nul, b.sub_text)) b.cut = "the sub type";
  if (b.cut.empty() && msg_type == kMsgEmailByName && !Take(rest, nul, b.addressee)) {
    b.cut = "the addressee";
  }
  if (b.cut.empty() && !Take(rest, nul, b.title)) b.cut = "the title";
  if (b.cut.empty() && !Take(rest, "\r\n"sv, b.sender)) b.cut = "the sender line";
  if (b.cut.empty() && !Take(rest, "\r\n"sv, b.date)) b.cut = "the date line";
  b.text = rest;
  return b;
}

}  // namespace rovane::tools
