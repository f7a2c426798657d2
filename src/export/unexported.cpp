#include "export/unexported.h"

#include <algorithm>

#include "export/queue_route.h"

namespace rovane {
namespace {

template <typename T>
bool Holds(const std::vector<T>& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// As the entries take posts (EntryRoutes): a type 3 post by its sub type,
// a type 26 post by its sub type text in any case.
bool OfUnflaggedSub(const RunState& rs, const Route& r) {
  if (r.kind == RouteKind::Post) return Holds(rs.UnflaggedSubTypes, r.sub_type);
  return r.sub_text && Holds(rs.UnflaggedSubNames, *r.sub_text);
}

const char* Plural(std::size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

}  // namespace

void CountUnexported(const RunState& rs, const PassQueue& q, Unexported& n) {
  for (const QueueEntry& e : q.entries) {
    const Route r = QueueRoute(e, q.node);
    switch (r.kind) {
      case RouteKind::Consumed: break;
      case RouteKind::Own: ++n.own; break;
      case RouteKind::Post:
      case RouteKind::NewPost: ++(OfUnflaggedSub(rs, r) ? n.not_flagged : n.no_entry); break;
      case RouteKind::ByNumber: ++n.by_number; break;
      case RouteKind::Mail:
      case RouteKind::Other: ++n.other; break;
    }
  }
}

void PrintUnexported(RunState& rs, const Unexported& n) {
  static const char kLead[] = "Deleted with the queue, not exported:";
  // Mail the gateway itself wrote, come back: passing it over is the rule.
  if (n.own > 0) {
    Say(rs, "%s %zu %s of this gateway's own node, never sent back out\n", kLead, n.own,
        Plural(n.own, "message", "messages"));
  }
  if (n.no_entry > 0) {
    Warn(rs, "%s %zu %s of subs without a SUB: line\n", kLead, n.no_entry,
         Plural(n.no_entry, "post", "posts"));
  }
  if (n.not_flagged > 0) {
    Say(rs, "%s %zu %s of subs not flagged Y\n", kLead, n.not_flagged,
        Plural(n.not_flagged, "post", "posts"));
  }
  if (n.by_number > 0) {
    Warn(rs, "%s %zu %s by user number\n", kLead, n.by_number,
         Plural(n.by_number, "email", "emails"));
  }
  if (n.other > 0) {
    Warn(rs, "%s %zu %s of a type no entry takes\n", kLead, n.other,
         Plural(n.other, "message", "messages"));
  }
}

}  // namespace rovane
