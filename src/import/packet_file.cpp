#include "import/packet_file.h"

#include "platform/fs.h"

namespace rovane {

bool OpenNewPacket(RunState& rs, const std::string& datadir, Packet& packet) {
  for (int n = 1; n <= kMaxPackets; ++n) {
    const std::string name = Format("P%d.NET", n);
    const std::string path = JoinPath(datadir, name);
    // Taken when anything has that name, in any case: p1.net counts.
    if (PathExists(ResolveDir(path))) continue;
    if (!packet.file.Open(path, OpenMode::CreateNew)) {
      Say(rs, "Error, couldn't create %s\n", path.c_str());
      return false;
    }
    packet.size = 0;
    return true;
  }
  Say(rs, "Error,  couldn't open a P*.NET FILE\n");
  return false;
}

void TakeBackRecord(RunState& rs, Packet& packet, std::int64_t old_size) {
  if (!packet.file.Truncate(old_size)) {
    Say(rs, "Error, couldn't cut %s back to %lld bytes\n", packet.file.path().c_str(),
        static_cast<long long>(old_size));
  }
  packet.size = old_size;
}

void AppendRecord(RunState& rs, Packet& packet, const std::string& record) {
  if (!packet.file.Write(record) || !packet.file.Flush()) {
    TakeBackRecord(rs, packet, packet.size);
    Die(rs, 255, "Error writing %s\n", packet.file.path().c_str());
  }
  packet.size += static_cast<std::int64_t>(record.size());
}

void ClosePacket(RunState& rs, Packet& packet) {
  if (!packet.file.IsOpen()) return;
  const std::string path = packet.file.path();
  if (!packet.file.Close()) {
    Say(rs, "Error closing %s\n", path.c_str());
    rs.failed = true;
  }
}

}  // namespace rovane
