#include "export/unexported.h"

#include <algorithm>

namespace rovane {
namespace {

template <typename T>
bool Holds(const std::vector<T>& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// As the entries take posts (EntryRoutes): a type 3 post by its sub type,
// a type 26 post by its sub type text in any case.
bool OfUnflaggedSub(const ConfigReading& reading, const Route& r) {
  if (r.kind == RouteKind::Post) return Holds(reading.UnflaggedSubTypes, r.sub_type);
  return r.sub_text && Holds(reading.UnflaggedSubNames, *r.sub_text);
}

const char* Plural(std::size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

std::size_t& CountOf(Unexported& n, UnexportedKind k) {
  switch (k) {
    case UnexportedKind::Own: return n.own;
    case UnexportedKind::NoEntry: return n.no_entry;
    case UnexportedKind::NotFlagged: return n.not_flagged;
    case UnexportedKind::ByNumber: return n.by_number;
    case UnexportedKind::Other: break;
  }
  return n.other;
}

}  // namespace

std::optional<UnexportedKind> UnexportedKindOf(const Route& r, bool unflagged_sub) {
  switch (r.kind) {
    case RouteKind::Consumed: return std::nullopt;
    case RouteKind::Own: return UnexportedKind::Own;
    case RouteKind::Post:
    case RouteKind::NewPost:
      return unflagged_sub ? UnexportedKind::NotFlagged : UnexportedKind::NoEntry;
    case RouteKind::ByNumber: return UnexportedKind::ByNumber;
    case RouteKind::Mail:
    case RouteKind::Other: break;
  }
  return UnexportedKind::Other;
}

void CountUnexported(const ConfigReading& reading, const PassQueue& q, Unexported& n) {
  for (std::size_t i = 0; i < q.entries.size(); ++i) {
    if (q.entries.consumed(i)) continue;
    const Route& r = q.entries.route(i);
    if (const auto kind = UnexportedKindOf(r, OfUnflaggedSub(reading, r))) ++CountOf(n, *kind);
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
  using SayFn = void (*)(RunState&, const char*, ...);
  for (const Line& l : lines) {
    if (l.count == 0) continue;
    (l.warn ? SayFn{Warn} : SayFn{Say})(rs, "Deleted with the queue, not exported: %zu %s %s\n",
                                        l.count, Plural(l.count, l.one, l.many), l.what);
  }
}

}  // namespace rovane
