/*
 * Puts packets into a directory under one of the names PacketNames() gives, with a single wording
 * for the case that all are taken. PublishAsPacket hands an error back unsaid, while SendPacket
 * says its failures itself and returns only whether the packet went out.
 */
#include "core/packet_publish.h"

#include "formats/net_file.h"
#include "platform/publish.h"

namespace rovane {
namespace {

void SayNoPacketName(Listing& l) { Warn(l, "Error,  couldn't open a P*.NET FILE\n"); }

}  // namespace

bool PacketNameFree(Listing& l, const std::string& dir) {
  if (AnyNameFree(dir, PacketNames())) return true;
  SayNoPacketName(l);
  return false;
}

Expected<std::optional<std::string>> PublishAsPacket(Listing& l, const std::string& path,
                                                     const std::string& dir, WhenTaken taken) {
  Expected<std::optional<std::string>> name = PublishUnderFreeName(path, dir, PacketNames());
  // An error, no free name and a name are three outcomes, so `*name` is looked at only after
  // `name` has proved to hold no error.
  if (name && !*name && taken == WhenTaken::Say) SayNoPacketName(l);
  return name;
}

bool SendPacket(Listing& l, const std::string& dir, const char* kind, const std::string& records) {
  const Expected<std::optional<std::string>> name =
      PublishNewFile(dir, kind, records, PacketNames());
  if (name && *name) return true;
  if (name) {
    SayNoPacketName(l);
  } else {
    Warn(l, "Can't write to %s (%s)\n", dir.c_str(), name.error().step.c_str());
    Reason(l, dir, name.error());
  }
  return false;
}

}  // namespace rovane
