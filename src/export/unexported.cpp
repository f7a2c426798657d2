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
  // Mail the gateway itself wrote, come back, and subs the sysop chose not
  // to export are the rule, so ordinary lines; the rest may be a mistake.
  struct Line {
    std::size_t count;
    bool warn;
    const char* one;
    const char* many;
    const char* what;
  };
  const Line lines[] = {
      {n.own, false, "message", "messages", "of this gateway's own node, never sent back out"},
      {n.no_entry, true, "post", "posts", "of subs without a SUB: line"},
      {n.not_flagged, false, "post", "posts", "of subs not flagged Y"},
      {n.by_number, true, "email", "emails", "by user number"},
      {n.other, true, "message", "messages", "of a type no entry takes"},
  };
  for (const Line& l : lines) {
    if (l.count == 0) continue;
    (l.warn ? Warn : Say)(rs, "Deleted with the queue, not exported: %zu %s %s\n", l.count,
                          Plural(l.count, l.one, l.many), l.what);
  }
}

}  // namespace rovane
