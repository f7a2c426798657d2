// Loading the WWIV node list (BBSDATA.NET, in any case) for the origin
// lines of the export pass.
#pragma once

#include "core/run_state.h"

namespace rovane {

// Prints "Loading bbsdata - %d Entrys" and fills rs.Nodes. Fatal (255):
// the file cannot be opened or read, or no memory for the table.
void LoadNodeList(RunState& rs);

}  // namespace rovane
