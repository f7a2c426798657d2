// Which area entry of the export pass takes a queued message, or why none
// does: one rule, by which the pass indexes its queue (pass_queue), counts
// what goes with the queue unexported (unexported), and --check explains
// the queue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/area_entry.h"
#include "formats/net_header.h"

namespace rovane {

enum class RouteKind {
  Consumed,  // taken by an earlier run
  Own,       // from the gateway's own node: never sent back out
  Mail,      // email by name: the netmail entry takes it
  Post,      // type 3 of a sub type other than 0: the SUB: entry of that number
  NewPost,   // type 26: the SUB: entry whose sub type, as written, is its text
  ByNumber,  // email by user number: never exported
  Other,     // any other type
};

struct Route {
  RouteKind kind = RouteKind::Other;
  std::uint16_t sub_type = 0;  // Post
  // NewPost: the sub type text in upper case, when the queue index reads
  // it (formats/queue); a post whose text it does not read no entry takes.
  std::optional<std::string> sub_text;

  bool operator==(const Route&) const = default;
};

// The route of a queued header; `sub_text` is a type 26 post's text as the
// queue index reads it (null: not read); `own_node` is the queue's node
// (0: none).
Route RouteOf(const NetHeader& h, const std::string* sub_text, std::int16_t own_node);

// An area entry as the reader hands it out.
struct AreaKey {
  bool netmail = false;
  bool sub_is_text = false;
  std::uint16_t sub_type = 0;
  std::string sub_name;  // the SUB: line's sub type field as written
};
AreaKey AreaKeyOf(const AreaEntry& e);

// The routes an entry takes: the netmail entry email by name; a SUB: entry
// the type 3 posts of its sub type number (none for a text sub type) and
// the type 26 posts whose text is its sub type field, in any case.
std::vector<Route> EntryRoutes(const AreaKey& e);
bool Takes(const AreaKey& e, const Route& r);

}  // namespace rovane
