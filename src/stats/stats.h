// Per-area traffic counts, kept across runs in ROVANE.DAT, and the weekly
// report to the coordinator node.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_state.h"

namespace rovane {

enum class Direction { In, Out };

// Reads ROVANE.DAT from the data directory and decides whether the report
// is due (rs.Log_Update). A missing file, or one too short for a period
// start, gives an empty table whose period starts now. A file that exists
// but cannot be read is reported (the run marked failed) and left for
// SaveStatistics not to touch.
void LoadStatistics(RunState& rs, const std::string& datadir);
// The same at a given time.
void LoadStatistics(RunState& rs, const std::string& datadir, std::uint32_t now);

// Adds the counts of the area entry `e` to the record of its area
// (created at the end of the table with its sub type and host when new).
void Add_Log(RunState& rs, const AreaEntry& e, std::uint32_t msgs, std::uint32_t bytes,
             Direction dir);

// Sends the report when due (and CNode is set), writes ROVANE.DAT through
// a temporary file, releases the table. A report that cannot be appended
// keeps the period and the counts; any failure marks the run failed.
void SaveStatistics(RunState& rs, const Config& cfg, const std::string& datadir);
// The same at a given time.
void SaveStatistics(RunState& rs, const Config& cfg, const std::string& datadir, std::uint32_t now);

// The due rule: a week since the period start, or a Sunday more than a day
// after it. `now` and `ltime` are unsigned stamps; their difference is
// taken modulo 2^32 as a signed number, so a clock set back is never due.
bool ReportDue(std::uint32_t now, std::uint32_t ltime);

}  // namespace rovane
