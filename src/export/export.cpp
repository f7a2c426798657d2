#include "export/export.h"

#include <optional>
#include <string>

#include "config/config_reader.h"
#include "export/compose.h"
#include "export/fidoize.h"
#include "export/msg_dir.h"
#include "export/node_list_load.h"
#include "export/pass_queue.h"
#include "core/listing.h"
#include "platform/fs.h"
#include "stats/stats.h"

namespace rovane {
namespace {

// Converts and writes one queued message; returns its text length. The
// message is marked consumed only once its stored message is safely on
// disk, except when the queue ends inside it: it can never be converted,
// so it is taken out of the way before the run ends.
std::int32_t ExportMessage(RunState& rs, PassQueue& q, QueueEntry& e, MsgDir& dir,
                           FidoMsgHeader& h, std::string& body) {
  rs.header = e.header;
  if (!ReadQueueBody(q.file, e, body)) Die(rs, 255, "Can't read %s\n", q.path.c_str());
  rs.Zone = rs.FidoZone;
  rs.Point = 0;
  std::int32_t n = 0;
  try {
    n = Fidoize(rs, body, h);
  } catch (const Fatal&) {
    if (!MarkConsumed(q.file, e)) Say(rs, "Can't write to %s\n", q.path.c_str());
    throw;
  }
  if (rs.Zone != rs.FidoZone) {  // to the zone gate; INTL carries the real address
    h.destNode = static_cast<std::uint16_t>(rs.Zone);
    h.destNet = static_cast<std::uint16_t>(rs.FidoZone);
  }
  h.Attribute |= kAttrLocal;  // scanners export only local messages
  WriteNextMessage(rs, dir, ComposeStoredMessage(rs, h, rs.MBuf));
  if (!MarkConsumed(q.file, e)) Die(rs, 255, "Can't write to %s\n", q.path.c_str());
  return n;
}

void ExportEntry(RunState& rs, PassQueue& q, FidoMsgHeader& h, std::string& body) {
  UseQueue(rs, q);
  std::uint32_t msgs = 0, bytes = 0;
  std::optional<MsgDir> dir;
  for (std::size_t i : EntryMessages(rs, q)) {
    QueueEntry& e = q.entries[i];
    if (e.consumed()) continue;
    if (!dir) {
      PrintAreaHeading(rs, "From", "To");
      dir = ScanMsgDir(ResolveDir(rs.Path));
    }
    const std::int32_t n = ExportMessage(rs, q, e, *dir, h, body);
    ++msgs;
    bytes += static_cast<std::uint32_t>(n);
  }
  if (!dir) return;
  PrintAreaFooter(rs, msgs, bytes);
  Add_Log(rs, msgs, bytes, Direction::Out);
}

// The queue goes with everything no entry took; one that could not be
// opened is kept, since its messages were never read.
void DeleteQueue(RunState& rs, PassQueue& q) {
  CloseQueue(rs, q);
  const std::string path = QueuePath(rs);
  if (path == q.unopened || !FileExists(path)) return;
  if (!RemoveFile(path)) {
    Say(rs, "Can't delete %s\n", path.c_str());
    rs.failed = true;
  }
}

}  // namespace

void Export(RunState& rs, const std::vector<std::string>& args) {
  rs.export_flag = 1;
  Say(rs, "Exporting...\n");
  rs.wwivpath = args.size() > 1 ? args[1] : std::string();
  LoadNodeList(rs);
  StartConfigPass(rs);

  PassQueue q;
  FidoMsgHeader h;
  h.gatewayTag = RovaneGatewayTag();
  std::string body;
  for (bool first = true; NextEnt(rs) == 0; first = false) {
    if (first && !CheckRequired(rs)) break;
    if (rs.bd_flag != 1) continue;
    ExportEntry(rs, q, h, body);
  }
  CloseConfig(rs);
  DeleteQueue(rs, q);
  std::vector<NodeEntry>().swap(rs.Stats);
}

}  // namespace rovane
