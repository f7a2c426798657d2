#include "import/import.h"

#include "config/config_reader.h"
#include "core/listing.h"
#include "import/import_listing.h"
#include "import/import_message.h"
#include "import/packet_file.h"
#include "platform/fs.h"
#include "stats/stats.h"

namespace rovane {
namespace {

// All messages of the current area entry, its listing and its counts.
void ImportEntry(RunState& rs, Packet& packet, ImportScratch& s) {
  const std::string dir = ResolveDir(rs.Path);
  std::uint32_t msgs = 0, bytes = 0;
  FileReplacer marker(dir);
  for (const DirEntry& entry : FindStoredMessages(dir)) {
    if (!ImportStoredMessage(rs, packet, dir, entry, marker, s)) continue;
    if (msgs == 0) PrintAreaHeading(rs, "To", "From");
    PrintImportLine(rs, s.date, s.size, s.to, s.sender);
    ++msgs;
    bytes += static_cast<std::uint32_t>(s.size);
  }
  if (msgs == 0) return;
  PrintAreaFooter(rs, msgs, bytes);
  Add_Log(rs, msgs, bytes, Direction::In);
}

}  // namespace

void Import(RunState& rs, const std::vector<std::string>& args) {
  Say(rs, "\n\nImporting...\n");
  rs.wwivpath = args.size() > 1 ? args[1] : std::string();
  rs.export_flag = 0;
  StartConfigPass(rs);

  Packet packet;
  if (!OpenNewPacket(rs, rs.wwivpath, packet)) {
    // Nothing can be imported safely: no packet data, nothing marked.
    CloseConfig(rs);
    rs.failed = true;
    return;
  }
  ImportScratch scratch;
  for (bool first = true; NextEnt(rs) == 0; first = false) {
    if (first && !CheckRequired(rs)) break;
    ImportEntry(rs, packet, scratch);
  }
  ClosePacket(rs, packet);
  CloseConfig(rs);
}

}  // namespace rovane
