/*
 * Predicts the outcome of an export pass from a queue already split into records, without changing
 * the queue. ViewQueue works out a route for each record and collects records of the same own
 * flag, type, sub type and sub text in one group. The first record of a group goes through Decide,
 * which looks for a taker among the exported entries, then among the configured ones, and stores a
 * fate and its reason in the group. Later records add to the counts under that fate. Email by name
 * that is taken is looked at record by record, to count what would be returned.
 */
#include "tools/queue_view.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "export/queue_route.h"
#include "export/return_mail.h"
#include "export/unexported.h"
#include "formats/net_body.h"
#include "formats/number.h"
#include "formats/queue.h"
#include "platform/ascii.h"
#include "platform/format.h"
#include "tools/show.h"

namespace rovane::tools {
namespace {

AreaKey KeyOf(const ConfigEntry& e) { return {e.netmail, e.sub_is_text, e.sub_type, e.sub_name}; }

// The first entry that takes messages of the route, as the export pass
// offers them.
const ConfigEntry* Taker(const Route& route, const std::vector<ConfigEntry>& entries) {
  // File order matters: with two matching entries the upper one wins. The result points into
  // `entries` and is valid as long as that vector is unchanged.
  for (const ConfigEntry& e : entries) {
    if (Takes(KeyOf(e), route)) return &e;
  }
  return nullptr;
}

std::string EntryName(const ConfigEntry& e) {
  if (e.netmail) return Format("line %d, the netmail entry %s", e.line, Visible(e.path).c_str());
  return Format("line %d, sub %s %s", e.line, Visible(e.sub_name).c_str(), Visible(e.area).c_str());
}

// Holds references to the caller's vectors, so it must not outlive the ViewQueue call that fills
// it.
struct Entries {
  const std::vector<ConfigEntry>& exported;
  std::int32_t stops_at;
  const std::vector<ConfigEntry>& configured;
};

struct Decision {
  Fate fate;
  std::string why;
};

// Taken by an entry the pass reaches, or by one below where it stops.
Decision Taken(const ConfigEntry& e, const Entries& in) {
  if (in.stops_at == 0 || e.line < in.stops_at) return {Fate::Taken, "taken by " + EntryName(e)};
  return {Fate::Stopped, Format("not taken: the export pass stops at line %d, above its entry (%s)",
                                in.stops_at, EntryName(e).c_str())};
}

// Why it goes with the queue; `c` the entry of the file, not flagged Y,
// that names a post's sub.
Decision NotTaken(const NetRecord& r, UnexportedKind kind, const ConfigEntry* c) {
  // `c` may be null except for NotFlagged, which reads its line number. That holds as long as
  // UnexportedKindOf gives this kind just when it was told that an entry exists.
  switch (kind) {
    case UnexportedKind::Own:
      return {Fate::Own, "passed over: mail of this gateway's own node, never sent back out"};
    case UnexportedKind::NotFlagged:
      return {Fate::Post,
              Format("deleted with the queue: the SUB: line %d is not flagged Y", c->line)};
    case UnexportedKind::NoEntry:
      return {Fate::Post, "deleted with the queue: no SUB: line for this sub"};
    case UnexportedKind::ByNumber:
      return {Fate::ByNumber, "deleted with the queue: email by user number is not exported"};
    case UnexportedKind::Other: break;
  }
  return {Fate::Other, r.header.msg_type == kMsgEmailByName
                           ? "deleted with the queue: there is no MAIL: line"
                           : "deleted with the queue: no entry takes this type"};
}

// As the pass offers the message to its entries, and counts what goes
// with the queue.
void Decide(QueueGroup& g, const NetRecord& r, const Route& route, const Entries& in) {
  // Consumed is the answer left over when no exported entry matches and UnexportedKindOf names no
  // kind either.
  Decision d{Fate::Consumed, "taken by an earlier run"};
  if (const ConfigEntry* e = Taker(route, in.exported)) {
    d = Taken(*e, in);
  } else {
    const ConfigEntry* c = Taker(route, in.configured);
    if (const std::optional<UnexportedKind> kind = UnexportedKindOf(route, c != nullptr)) {
      d = NotTaken(r, *kind, c);
    }
  }
  g.fate = d.fate;
  g.why = std::move(d.why);
}

}  // namespace

QueueView ViewQueue(const NetWalk& walk, const std::vector<ConfigEntry>& exported,
                    std::int32_t stops_at, const std::vector<ConfigEntry>& configured,
                    std::int16_t own_node) {
  const Entries in{exported, stops_at, configured};
  QueueView v;
  std::map<std::tuple<bool, std::uint16_t, std::uint16_t, std::string>, QueueGroup> groups;
  for (const NetRecord& r : walk.records) {
    const std::uint16_t t = r.header.msg_type;
    const std::string sub_text =
        t == kMsgNewPost ? SplitNetBody(t, r.body).sub_text : std::string();
    // The sub type number counts for these two post types alone. Elsewhere it is set to 0, so that
    // two emails with the numbers 3 and 9 fall into one group.
    const std::uint16_t subtype = t == kMsgPost || t == kMsgPostToHost ? r.header.msg_subtype : 0;
    // Kept apart from sub_text because RouteOf is told by a null pointer that there is no text,
    // which an empty string could not say.
    const std::optional<std::string> read =
        t == kMsgNewPost ? SubTextOf(r.body) : std::optional<std::string>();
    const Route route = RouteOf(r.header, read ? &*read : nullptr, own_node);
    const bool own = route.kind == RouteKind::Own;
    // The key order is also the order of the view: other nodes' mail before the gateway's own,
    // then by type, sub type and text.
    QueueGroup& g = groups[{own, t, subtype, sub_text}];
    // True for the first record of a group, whose decision then stands for the rest. Whatever can
    // change the fate therefore has to be part of the key.
    if (g.count++ == 0) {
      g.msg_type = t;
      g.msg_subtype = subtype;
      g.sub_text = sub_text;
      g.own = own;
      Decide(g, r, route, in);
    }
    // The fate is the index, so a new Fate needs a larger by_fate array in QueueView.
    ++v.by_fate[static_cast<int>(g.fate)];
    if (g.fate == Fate::Taken && t == kMsgEmailByName) {
      // The group keeps the reason as text and not the entry, so the entry is looked up again.
      // Header and body differ within a group, hence the test for each record.
      const ConfigEntry* e = Taker(route, in.exported);  // as the run meets it
      if (e && WouldReturn(r.header, r.body, {e->fido_zone, e->fido_net, e->fido_node, 0})) {
        ++v.returned;
      }
    }
    if (t != kMsgConsumed) v.senders.push_back(r.header.from_system);
  }
  for (auto& [key, g] : groups) v.groups.push_back(std::move(g));
  // unique drops equal neighbours only, so the sort has to come first: 7, 1, 7 becomes 1, 7, 7 and
  // then 1, 7.
  std::sort(v.senders.begin(), v.senders.end());
  v.senders.erase(std::unique(v.senders.begin(), v.senders.end()), v.senders.end());
  return v;
}

}  // namespace rovane::tools
