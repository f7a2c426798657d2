/*
 * Reduces a queued header to one Route and an area entry to the routes it accepts, so that
 * matching them is plain equality. Fields a kind does not use must therefore keep their defaults
 * on both sides.
 */
#include "export/queue_route.h"

#include <algorithm>

#include "platform/ascii.h"

namespace rovane {

Route RouteOf(const NetHeader& h, const std::string* sub_text, std::int16_t own_node) {
  Route r;
  if (h.msg_type == kMsgConsumed) {
    r.kind = RouteKind::Consumed;
  } else if (own_node != 0 && static_cast<std::int16_t>(h.from_system) == own_node) {
    r.kind = RouteKind::Own;
  } else if (h.msg_type == kMsgEmailByName) {
    r.kind = RouteKind::Mail;
  } else if (h.msg_type == kMsgPost && h.msg_subtype != 0) {
    r.kind = RouteKind::Post;
    r.sub_type = h.msg_subtype;
  } else if (h.msg_type == kMsgNewPost) {
    r.kind = RouteKind::NewPost;
    // Left unset, it equals no entry's route, since an entry's NewPost route holds a text.
    if (sub_text) r.sub_text = UpperAscii(*sub_text);
  } else if (h.msg_type == kMsgEmailByNumber) {
    r.kind = RouteKind::ByNumber;
  }
  return r;
}

AreaKey AreaKeyOf(const AreaEntry& e) {
  return {IsNetmailEntry(e), e.sub_is_text, e.sub_type, e.sub_name};
}

std::vector<Route> EntryRoutes(const AreaKey& e) {
  if (e.netmail) return {Route{RouteKind::Mail, 0, std::nullopt}};
  std::vector<Route> routes;
  if (!e.sub_is_text) routes.push_back({RouteKind::Post, e.sub_type, std::nullopt});
  routes.push_back({RouteKind::NewPost, 0, UpperAscii(e.sub_name)});
  return routes;
}

bool Takes(const AreaKey& e, const Route& r) {
  const std::vector<Route> routes = EntryRoutes(e);
  return std::find(routes.begin(), routes.end(), r) != routes.end();
}

}  // namespace rovane
