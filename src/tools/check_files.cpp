/*
 * Prints the sections of the check on the files in the data directory: node list, queue, packets,
 * statistics, post keys and MSGID serials. A file is read whole into memory, decoded there and
 * summed up; a missing one is often normal, while one that would hold up a pass is a problem.
 * PrintNodeList has to come before PrintQueue, which uses its list to tell known senders from
 * unknown ones. The queue goes through the most steps: its bytes become records, a stopped run's
 * marks are applied to them, and ViewQueue sorts the result into the groups and fates that the
 * notes count.
 */
#include "tools/check_files.h"

#include <set>

#include "export/marks_log.h"
#include "export/msgid_serials.h"
#include "formats/msgid_file.h"
#include "formats/net_body.h"
#include "formats/net_file.h"
#include "formats/net_header.h"
#include "formats/post_keys.h"
#include "formats/stats_file.h"
#include "platform/any_case.h"
#include "platform/exists.h"
#include "platform/format.h"
#include "platform/publish.h"
#include "tools/net_walk.h"
#include "tools/queue_view.h"
#include "tools/show.h"

namespace rovane::tools {
namespace {

// Only 1 takes the singular, so an empty file reads "0 entries".
std::string Plural(std::size_t n, const char* one, const char* many) {
  return Format("%zu %s", n, n == 1 ? one : many);
}

// The sub type is a number for the two post types tested here, but a text for kMsgNewPost.
// TypeName may give an empty string, and then the bare type number stands alone.
std::string GroupName(const QueueGroup& g) {
  const char* name = TypeName(g.msg_type);
  std::string s = Format("type %u", static_cast<unsigned>(g.msg_type));
  if (*name) s += std::string(" ") + name;
  if (g.msg_type == kMsgPost || g.msg_type == kMsgPostToHost) {
    s += Format(", sub type %u", static_cast<unsigned>(g.msg_subtype));
  }
  if (g.msg_type == kMsgNewPost) s += ", sub type " + Visible(g.sub_text);
  if (g.own) s += ", from this gateway's own node";
  return s;
}

void PrintSenders(CheckReport& r, const QueueView& v, const std::vector<NodeEntry>& nodes,
                  bool have_nodes) {
  if (v.senders.empty()) return;
  *r.out << "  sent from:";
  for (std::size_t i = 0; i < v.senders.size(); ++i) {
    const std::uint16_t n = v.senders[i];
    *r.out << (i > 0 ? ", " : " ") << Format("node %u", static_cast<unsigned>(n));
    // Without a node list no verdict is given: an empty list would make each sender look unknown.
    if (!have_nodes) continue;
    *r.out << (FindNode(nodes, n) ? " (in the node list)"
                                  : " (not in the node list: no origin line)");
  }
  *r.out << "\n";
}

void NoteDeleted(CheckReport& r, const QueueView& v) {
  // The fates serve as indexes into by_fate, so the enum and that array must change together.
  const std::size_t posts = v.by_fate[static_cast<int>(Fate::Post)];
  const std::size_t by_number = v.by_fate[static_cast<int>(Fate::ByNumber)];
  const std::size_t other = v.by_fate[static_cast<int>(Fate::Other)];
  // Own-node mail is left out of this sum because NoteOwn reports it with its own reason. 2 posts,
  // 1 email by number and no others read "3 messages would be deleted", followed by the three
  // parts.
  const std::size_t all = posts + by_number + other;
  if (all == 0) return;
  Note(r, Plural(all, "message", "messages") +
              " would be deleted with the queue unexported: " + Plural(posts, "post", "posts") +
              " of subs not configured or not flagged Y, " + Plural(by_number, "email", "emails") +
              " by user number, " + Format("%zu of other types", other));
}

void NoteOwn(CheckReport& r, const QueueView& v, std::int16_t node) {
  const std::size_t own = v.by_fate[static_cast<int>(Fate::Own)];
  if (own == 0) return;
  Note(r, Plural(own, "message", "messages") +
              Format(" of this gateway's own node %d would be deleted with the queue unexported: "
                     "imported mail never goes back out",
                     node));
}

void NoteReturned(CheckReport& r, const QueueView& v) {
  // Returned emails have a counter of their own beside by_fate, since they go back to the sender
  // and are not simply deleted.
  if (v.returned == 0) return;
  Note(r, Plural(v.returned, "email", "emails") +
              " by name without a FidoNet address, or to this gateway's own, would go back "
              "to the sender, not exported: the addressee is written as name OF "
              "zone:net/node");
}

}  // namespace

bool PrintNodeList(CheckReport& r, const std::string& datadir, std::vector<NodeEntry>& list) {
  const std::string path = DataFile(datadir, "BBSDATA.NET");
  *r.out << "\nNode list " << path << ": ";
  std::string bytes;
  // There is no existence test first, as there is for the statistics: a run needs this list, so
  // its absence is no normal state. On failure `list` stays as the caller passed it.
  if (!ReadForCheck(r, path, bytes)) {
    Problem(r,
            "every export pass ends the run at its start without a node list (the board's "
            "network software compiles it)");
    return false;
  }
  list = DecodeNodeList(bytes);
  *r.out << Plural(list.size(), "entry", "entries") << "\n";
  // Three whole records and 10 more bytes leave a rest of 10, which is worth a note but does not
  // make the list unusable.
  if (const std::size_t rest = bytes.size() % kNodeRecordSize; rest != 0) {
    Note(r, Format("%zu bytes after the last whole record are not read", rest));
  }
  return true;
}

// The records of a stopped run's work file that its marks log names are
// consumed, as the next run reads them; how many of them are done.
std::size_t ApplyMarks(CheckReport& r, const std::string& work, NetWalk& walk) {
  // Changes only the records in memory; the work file and its log stay as they are.
  MarksLog log;
  log.path = MarksLogPath(work);
  const Expected<std::vector<LogRecord>> records = ReadMarksLog(log);
  // After a failed read the loop below runs over an empty list, so only records already consumed
  // in the work file itself count as done.
  if (!records) {
    CannotRead(r, log.path, records.error());
    Problem(r, "the export pass cannot read the marks of the stopped run");
  }
  // Only its marks count: a message only staged may not be numbered yet.
  std::set<std::int64_t> marked;
  for (const LogRecord& rec : records ? *records : std::vector<LogRecord>()) {
    if (rec.kind == LogKind::Mark) marked.insert(rec.value);
  }
  std::size_t done = 0;
  for (NetRecord& rec : walk.records) {
    // A mark's value is the offset of a record in the work file. With marks 0 and 400 and records
    // at 0, 400 and 900, the first two become consumed and the third still waits.
    if (marked.count(rec.offset)) rec.header.msg_type = kMsgConsumed;
    // Tested apart from the marks, so a record the file already held as consumed counts too, and
    // one that is also marked counts once.
    if (rec.header.msg_type == kMsgConsumed) ++done;
  }
  return done;
}

void PrintQueue(CheckReport& r, const std::string& queue, std::int16_t node,
                const std::vector<NodeEntry>& nodes, bool have_nodes, const PassView& imp,
                const PassView& exp, bool work_file) {
  *r.out << "\nQueue " << queue << ": ";
  // A missing queue is the normal idle state, so the section ends without a problem.
  if (!FileExists(queue)) {
    *r.out << "none, nothing waits for export\n";
    return;
  }
  std::string bytes;
  if (!ReadForCheck(r, queue, bytes)) {
    Problem(r, "the export pass cannot read the queue");
    return;
  }
  NetWalk walk = WalkNetFile(bytes);
  *r.out << Format("%zu bytes, ", bytes.size())
         << Plural(walk.records.size(), "message", "messages") << "\n";
  // Only a work file has a marks log to apply; a queue not yet taken by a run skips this step.
  if (work_file) {
    const std::size_t done = ApplyMarks(r, queue, walk);
    *r.out << Format(
        "  the work file of a stopped run: the next run is finishing the queue of a "
        "stopped run (%zu of %zu done) before it takes a new one\n",
        done, walk.records.size());
  }
  // Has to follow ApplyMarks, which rewrites message types in `walk`: earlier, the view would show
  // finished messages as still waiting.
  const QueueView v = ViewQueue(walk, exp.entries, exp.stops_at, imp.entries, node);
  for (const QueueGroup& g : v.groups) {
    *r.out << "  " << GroupName(g) << ": " << Plural(g.count, "message", "messages") << ", "
           << g.why << "\n";
  }
  PrintSenders(r, v, nodes, have_nodes);
  // Damage is reported after the groups, so the records the walk did collect are listed all the
  // same.
  if (!walk.problem.empty()) {
    Problem(r, Format("the queue is damaged at offset %lld: %s",
                      static_cast<long long>(walk.problem_at), walk.problem.c_str()));
  }
  NoteReturned(r, v);
  NoteOwn(r, v, node);
  NoteDeleted(r, v);
}

void PrintPackets(CheckReport& r, const std::string& datadir) {
  std::string there;
  for (const std::string& name : PacketNames()) {
    // Each name brings its own leading blank, so the list joins straight onto the heading:
    // "Packets: P1.NET P3.NET waiting for the board".
    if (NameTaken(datadir, name)) there += " " + name;
  }
  *r.out << "\nPackets:" << (there.empty() ? " none waiting" : there + " waiting for the board")
         << "\n";
  // As the import pass looks: any name in any case takes the number.
  if (const std::optional<std::string> free = FirstFreeName(datadir, PacketNames())) {
    *r.out << "  the import pass would write " << *free << "\n";
  } else {
    Problem(r, "all of P1.NET to P10.NET exist: the import pass finds no free packet name");
  }
}

void PrintStatistics(CheckReport& r, const std::string& datadir) {
  const std::string path = DataFile(datadir, kStatsFileName);
  *r.out << "\nStatistics " << path << ": ";
  if (!FileExists(path)) {
    *r.out << "none yet, the next run starts a period\n";
    return;
  }
  std::string bytes;
  // LoadStatistics marks the run failed in this case, and SaveStatistics then leaves the file
  // alone.
  if (!ReadForCheck(r, path, bytes)) {
    Problem(r, "a run cannot read the statistics file and keeps it as it is");
    return;
  }
  const Expected<StatsFile> file = DecodeStatsFile(bytes);
  // No problem is raised, because LoadStatistics starts a new period from such a file just as it
  // does without one.
  if (!file) {
    *r.out << "too short for a period start\n";
    return;
  }
  *r.out << Plural(file->records.size(), "area", "areas") << " counted since "
         << StampText(file->ltime) << "\n";
}

void PrintPostKeys(CheckReport& r, const std::string& datadir, bool wwiv5) {
  const std::string path = DataFile(datadir, kPostKeysFileName);
  if (!FileExists(path)) {
    // `wwiv5` decides only whether a missing file is mentioned. A file that exists is read and
    // judged whatever the configured version.
    if (wwiv5) *r.out << "\nPost keys " << path << ": none yet, the next import pass starts them\n";
    return;
  }
  *r.out << "\nPost keys " << path << ": ";
  std::string bytes;
  if (!ReadForCheck(r, path, bytes)) {
    Problem(r, "the import pass cannot read the post keys: no WWIV 5 post is imported until it can");
    return;
  }
  const Expected<std::vector<PostKey>> keys = DecodePostKeys(bytes);
  // Unlike statistics that are too short, keys that do not decode are a problem, since they hold
  // back the import of posts.
  if (!keys) {
    *r.out << "damaged\n";
    Problem(r, Format("the post keys are damaged at offset %lld (%s): no WWIV 5 post is imported "
                      "until the file is restored or removed",
                      static_cast<long long>(keys.error().at), keys.error().what.c_str()));
    return;
  }
  *r.out << Plural(keys->size(), "key", "keys") << " of posts given to the board\n";
}

// A file the export pass cannot trust keeps every queue waiting, with
// FTS: Y; without it no run reads the file.
void PrintMsgIdSerials(CheckReport& r, const std::string& datadir, bool fts) {
  const std::string path = DataFile(datadir, kMsgIdFileName);
  // Without the file the section is left out altogether, heading included.
  if (!PathExists(path)) return;
  *r.out << "\nMSGID serials " << path << ": ";
  // `until` ends "no mail is exported until ...".
  const auto trouble = [&](const std::string& text, const char* until) {
    // The same trouble weighs differently: with FTS on it is a problem, which makes RunCheck
    // return 1, otherwise a note that leaves the result alone. `until` is used only in the first
    // case.
    if (fts) Problem(r, text + ": no mail is exported until " + until);
    else Note(r, text + " (with FTS: N no run reads it)");
  };
  std::string bytes;
  if (!ReadForCheck(r, path, bytes)) {
    trouble("the export pass cannot read the MSGID serials", "it can");
    return;
  }
  const Expected<MsgIdFile> f = DecodeMsgIdFile(bytes);
  if (!f) {
    *r.out << "damaged\n";
    // The position is a line number here, where the post keys report a byte offset.
    trouble(Format("the MSGID serials are damaged at line %lld (%s)",
                   static_cast<long long>(f.error().at), f.error().what.c_str()),
            "the file is restored or removed");
    return;
  }
  *r.out << Format("last reserved %08lx, ", static_cast<unsigned long>(f->last))
         << Plural(f->ranges.size(), "range", "ranges") << " of queues in work\n";
}

}  // namespace rovane::tools
