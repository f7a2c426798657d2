// What the export pass would do with each message of the queue: which area
// entry takes it, or why it goes when the queue is deleted at the end of
// the pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/config_walk.h"
#include "tools/net_walk.h"

namespace rovane::tools {

enum class Fate {
  Taken,     // an entry of the export pass takes it
  Consumed,  // an earlier run took it already
  Post,      // a post of a sub not configured, or not flagged Y
  ByNumber,  // email by user number: never exported
  Other,     // any other type, or email by name without a MAIL: entry
  Stopped,   // its entry stands below the line where the pass stops reading
  Own,       // from the gateway's own node: passed over, never exported
};

struct QueueGroup {
  std::uint16_t msg_type = 0;
  std::uint16_t msg_subtype = 0;
  std::string sub_text;  // a type 26 post's sub type
  bool own = false;      // from the gateway's own node
  std::size_t count = 0;
  Fate fate = Fate::Other;
  std::string why;  // the entry that takes them, or why none does
};

struct QueueView {
  std::vector<QueueGroup> groups;      // by type, then sub type
  std::size_t by_fate[7] = {};         // messages per Fate
  std::vector<std::uint16_t> senders;  // from_system of waiting messages, each once
  std::size_t returned = 0;  // email taken that names no FidoNet address: goes back
};

// `exported`: the entries of the export pass, of which a run reaches those
// above `stops_at` (0: all); `configured`: every entry of the file (the
// import pass's), to tell "not flagged Y" from "not there"; `own_node`:
// the gateway's node (NODE:), whose records are passed over (0: none).
QueueView ViewQueue(const NetWalk& walk, const std::vector<ConfigEntry>& exported,
                    std::int32_t stops_at, const std::vector<ConfigEntry>& configured,
                    std::int16_t own_node = 0);

}  // namespace rovane::tools
