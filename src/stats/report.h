// The traffic report to the coordinator node: one WWIV network message
// appended to P1.NET in the data directory. Header: to CNode from MyNode,
// msg_type 6, msg_subtype 6969, date = the time of sending, length =
// 16 + 60 x records. Body:
//
//   off  width    contents
//    0    4       Ltime, the start of the period reported
//    4    2       LocalNode
//    6    2       FidoNode
//    8    2       FidoNet
//   10    2       FidoZone
//   12    4       "1.05", no terminator
//   16   60 each  the AreaStats records in table order
#pragma once

#include <cstdint>
#include <string>

#include "core/run_state.h"

namespace rovane {

inline constexpr const char* kReportFileName = "P1.NET";
inline constexpr std::size_t kReportHeadSize = 16;

// Fills rs.header for the report sent at `now`.
void FillReportHeader(RunState& rs, std::uint32_t now);

// The body as it follows the header.
std::string EncodeReportBody(const RunState& rs);

// Appends rs.header and the body to P1.NET. On any failure the file is cut
// back to its old size, the failure is printed naming the file, and false
// comes back.
bool AppendReport(RunState& rs, const std::string& datadir);

}  // namespace rovane
