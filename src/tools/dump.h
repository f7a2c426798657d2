// rovane --dump FILE...: every file of the gateway in readable form. The
// format comes from the file's name (any case) and is checked against its
// contents:
//
//   *.MSG          a FidoNet stored message
//   P*.NET         a WWIV packet
//   S*.NET         a WWIV queue
//   BBSDATA.NET    the WWIV node list
//   ROVANE.DAT     the traffic statistics
//   ROVANE.KEY     the duplicate keys of WWIV 5 posts
//   ROVANE.MID     the MSGID serials: the last reserved, each queue's ranges
//   FIDO.NET       the configuration, line by line
//   anything else  a packet or queue when its contents walk as one
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/listing.h"

namespace rovane::tools {

enum class DumpKind {
  StoredMessage,
  Packet,
  Queue,
  NodeList,
  Statistics,
  PostKeys,
  MsgIdSerial,
  Config,
  Unknown
};

// The kind a file's name (its last component) says.
DumpKind KindOfName(std::string_view path);

// Prints each file to l.out (the system's reasons to l.err); 0 when every
// file could be read and was whole, else 1. With `utf8` a stored message's
// names, subject and text are shown decoded from the set its CHRS kludge
// names (CP437 without one), in UTF-8.
int RunDump(Listing& l, const std::vector<std::string>& files, bool utf8 = false);

}  // namespace rovane::tools
