// A WWIV packet or queue, record by record: the header fields, the node
// list of a record that goes to several nodes, and the body in its parts
// (formats/net_body.h); the traffic report's body as its table.
#include "formats/bytes.h"
#include "formats/net_header.h"
#include "platform/format.h"
#include "stats/report.h"
#include "tools/dump_parts.h"
#include "formats/net_body.h"
#include "tools/net_walk.h"
#include "tools/show.h"

namespace rovane::tools {
namespace {

// The byte count is that of the raw text, before VisibleLines splits it at CR LF and makes its
// control bytes visible.
void PrintText(std::ostream& out, const char* what, std::string_view text) {
  out << Format("  %s, %zu bytes:\n", what, text.size());
  for (const std::string& line : VisibleLines(text, LineEnd::CrLf)) out << "    " << line << "\n";
}

void PrintHeader(std::ostream& out, const NetRecord& r) {
  const NetHeader& h = r.header;
  const char* name = TypeName(h.msg_type);
  out << Format("  to_system %u, to_user %u, from_system %u, from_user %u\n",
                static_cast<unsigned>(h.to_system), static_cast<unsigned>(h.to_user),
                static_cast<unsigned>(h.from_system), static_cast<unsigned>(h.from_user));
  // An empty type name turns all three %s into nothing, so an unnamed type shows its bare number
  // without parentheses. The name is dereferenced here and must not be null.
  out << Format("  msg_type %u%s%s%s, msg_subtype %u, list_len %u, method %u\n",
                static_cast<unsigned>(h.msg_type), *name ? " (" : "", name, *name ? ")" : "",
                static_cast<unsigned>(h.msg_subtype), static_cast<unsigned>(h.list_len),
                static_cast<unsigned>(h.method));
  out << "  date " << StampText(h.date)
      << Format(", length %lu\n", static_cast<unsigned long>(h.length));
  if (!r.nodes.empty()) {
    out << "  to the nodes:";
    for (std::uint16_t n : r.nodes) out << " " << n;
    out << "\n";
  }
}

// The parts in their order; the part the body ends inside is shown as far
// as it goes and reported at the body's end.
bool PrintParts(std::ostream& out, const NetRecord& r, std::int64_t body_at) {
  const std::uint16_t t = r.header.msg_type;
  // The Part entries below hold references to the strings in b, so b has to outlive the table.
  const NetBody b = SplitNetBody(t, r.body);
  struct Part {
    const char* label;
    NetPart part;
    const std::string& value;
    bool used;
  };
  // The entries must stand in the order the parts have in the body, because the loop stops at the
  // one that was cut. The last column drops a part that this message type doesn't carry: a sub
  // type belongs to a new post, an addressee to mail by name.
  const Part parts[] = {
      {"sub type ", NetPart::SubType, b.sub_text, t == kMsgNewPost},
      {"addressee", NetPart::Addressee, b.addressee, t == kMsgEmailByName},
      {"title    ", NetPart::Title, b.title, true},
      {"sender   ", NetPart::Sender, b.sender, true},
      {"date line", NetPart::Date, b.date, true},
  };
  for (const Part& p : parts) {
    if (!p.used) continue;
    out << "  " << p.label << "  " << Visible(p.value) << "\n";
    if (b.cut != p.part) continue;
    // The offset is the body's end in the file, not the start of the cut part: a 20-byte body at
    // offset 100 is reported at 120.
    Damaged(out, body_at + static_cast<std::int64_t>(r.body.size()),
            std::string("the body ends inside ") + PartName(p.part));
    return false;
  }
  // Reached only when no part in use was cut, so the text is never shown after a damaged head.
  PrintText(out, "text", b.text);
  return true;
}

bool PrintReport(std::ostream& out, std::string_view body, std::int64_t body_at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(body.data());
  // The fixed reads below go up to byte 15 of the body, so a shorter one has to be turned away
  // first.
  if (body.size() < kReportHeadSize) {
    Damaged(out, body_at,
            Format("a report body of %zu bytes is shorter than its 16-byte head", body.size()));
    return false;
  }
  out << "  period since " << StampText(Get32(p))
      << Format(", LocalNode %u, FidoNode %u, FidoNet %u, FidoZone %u, version \"%s\"\n",
                static_cast<unsigned>(Get16(p + 4)), static_cast<unsigned>(Get16(p + 6)),
                static_cast<unsigned>(Get16(p + 8)), static_cast<unsigned>(Get16(p + 10)),
                Visible(body.substr(12, 4)).c_str());
  std::vector<AreaStats> records;
  std::size_t pos = kReportHeadSize;
  // Takes whole records only. A body of 150 bytes has its 16-byte head, records at 16 and 76, and
  // stops with pos at 136; the 14 bytes left are then reported at body_at + 136.
  for (; pos + kAreaStatsSize <= body.size(); pos += kAreaStatsSize) {
    records.push_back(DecodeAreaStats(p + pos));
  }
  // The table comes before the check for leftover bytes, so the whole records are shown even from
  // a damaged report.
  PrintAreaTable(out, records);
  if (pos == body.size()) return true;
  Damaged(out, body_at + static_cast<std::int64_t>(pos),
          Format("%zu bytes after the last whole 60-byte record", body.size() - pos));
  return false;
}

bool PrintRecord(std::ostream& out, const NetRecord& r, std::size_t number) {
  const std::int64_t body_at = r.frame().body_at();
  const auto size = static_cast<std::uint64_t>(r.frame().end() - r.offset);
  out << Format("record %zu at offset %lld, %llu bytes\n", number, static_cast<long long>(r.offset),
                static_cast<unsigned long long>(size));
  PrintHeader(out, r);
  // Must come before the split by type, which would take a body cut by the file's end for a
  // complete one. No damage is reported here: DumpNetFile prints the walk's problem after the last
  // record.
  if (!r.whole) {
    PrintText(out, "body as far as the file goes", r.body);
    return false;
  }
  const std::uint16_t t = r.header.msg_type;
  // The type picks the reading of the body: split into text parts, decoded as a report, or shown
  // as plain text for the others.
  if (HasTextParts(t)) return PrintParts(out, r, body_at);
  if (t == kMsgReport) return PrintReport(out, r.body, body_at);
  PrintText(out, t == kMsgConsumed ? "body (its type is gone)" : "body", r.body);
  return true;
}

}  // namespace

bool DumpNetFile(std::ostream& out, std::string_view bytes, const char* kind) {
  const NetWalk w = WalkNetFile(bytes);
  out << Format("%s, %zu bytes, %zu record%s\n", kind, bytes.size(), w.records.size(),
                w.records.size() == 1 ? "" : "s");
  bool ok = true;
  for (std::size_t i = 0; i < w.records.size(); ++i) {
    // PrintRecord stands left of && so that the records after a damaged one are still printed.
    // Numbers shown to the user start at 1.
    ok = PrintRecord(out, w.records[i], i + 1) && ok;
  }
  if (!w.problem.empty()) {
    Damaged(out, w.problem_at, w.problem);
    ok = false;
  }
  return ok;
}

}  // namespace rovane::tools
