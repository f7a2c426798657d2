// The data directory sections of rovane --check: the node list, the queue
// for the gateway's node, the packets and the statistics file.
#pragma once

#include <string>
#include <vector>

#include "formats/node_list.h"
#include "tools/check_report.h"
#include "tools/config_walk.h"

namespace rovane::tools {

// The node list, loaded as the export pass loads it; false when there is
// none, which ends every export pass at its start.
bool PrintNodeList(CheckReport& r, const std::string& datadir, std::vector<NodeEntry>& list);

// `queue` is the queue's name as the export pass finds it, for the
// gateway's node `node`; `work_file`: it is the work file a stopped run
// left, whose marks log tells what that run had done.
void PrintQueue(CheckReport& r, const std::string& queue, std::int16_t node,
                const std::vector<NodeEntry>& nodes, bool have_nodes, const PassView& imp,
                const PassView& exp, bool work_file = false);

void PrintPackets(CheckReport& r, const std::string& datadir);
void PrintStatistics(CheckReport& r, const std::string& datadir);
// ROVANE.KEY; `wwiv5`: the board is WWIV 5, where the file belongs.
void PrintPostKeys(CheckReport& r, const std::string& datadir, bool wwiv5);
// ROVANE.MID; `fts`: FTS: Y, where the export pass gives its serials.
void PrintMsgIdSerials(CheckReport& r, const std::string& datadir, bool fts);

}  // namespace rovane::tools
