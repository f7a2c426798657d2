/*
 * Collects the records that NetFileReader frames into a NetWalk, whose bodies are views into the
 * caller's bytes. A frame that is not whole also sets a problem text and the offset of the field
 * at fault. The yes-or-no test is a full walk that wants at least one record and no problem.
 */
#include "tools/net_walk.h"

#include "formats/net_file.h"

#include "platform/format.h"

namespace rovane::tools {
namespace {

// What is wrong with the record `r` (framed as `f`), the `number`th, that
// the file cuts short, and the offset it is reported at.
void CutShort(NetWalk& w, std::int64_t size, const NetFrame& f, const NetRecord& r,
              std::size_t number) {
  switch (f.cut) {
    case NetCut::Header:
      w.problem = Format("a record header cut short: %zu of %zu bytes",
                         static_cast<std::size_t>(size - f.offset), kNetHeaderSize);
      w.problem_at = r.offset;
      break;
    case NetCut::Nodes:
      w.problem = Format("record %zu: its list of %u nodes runs past the end of the file", number,
                         static_cast<unsigned>(r.header.list_len));
      w.problem_at = f.nodes_at();
      break;
    case NetCut::Body:
      w.problem =
          Format("record %zu: its length %lu runs past the end of the file (%zu body bytes follow)",
                 number, static_cast<unsigned long>(r.header.length), r.body.size());
      w.problem_at = r.offset + 18;  // the length field
      break;
    case NetCut::None:
      break;
  }
}

}  // namespace

NetWalk WalkNetFile(std::string_view bytes) {
  NetWalk w;
  NetFileReader reader(bytes);
  NetFrame f;
  while (reader.Next(f)) {
    NetRecord r;
    r.offset = f.offset;
    r.header = f.header;
    r.whole = f.whole();
    reader.Nodes(f, r.nodes);
    reader.Body(f, bytes.size(), r.body);
    // The record is not stored yet, hence the 1 added: with two stored, the third is reported as
    // 3.
    if (!f.whole()) CutShort(w, reader.size(), f, r, w.records.size() + 1);
    // A cut header gives no record worth keeping. One cut in its nodes or body is stored with
    // `whole` false, and the end of the walk is then left to Next.
    if (f.cut == NetCut::Header) break;
    w.records.push_back(std::move(r));
  }
  return w;
}

bool LooksLikeNetFile(std::string_view bytes) {
  const NetWalk w = WalkNetFile(bytes);
  return !w.records.empty() && w.problem.empty();
}

}  // namespace rovane::tools
