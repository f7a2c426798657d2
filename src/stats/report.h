// The traffic report to the coordinator node: one WWIV network message,
// sent as a packet of its own (published whole under the first free
// P<n>.NET, like the import pass's packets).
//
// For a WWIV 4 board (and as it always was): header to CNode from MyNode,
// msg_type 6, msg_subtype 6969, date = the time of sending, length =
// 16 + 60 x records. Body:
//
//   off  width    contents
//    0    4       Ltime, the start of the period reported
//    4    2       LocalNode
//    6    2       FidoNode
//    8    2       FidoNet
//   10    2       FidoZone
//   12    4       the version, "1.05", no terminator
//   16   60 each  the AreaStats records in table order
//
// A WWIV 5 board puts type 6 into dead.net, so there the report is an
// email by number to user 1 of CNode (msg_type 2) in readable text:
// subject, sender line, date line, then the period and one line per area.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_state.h"
#include "formats/net_header.h"

namespace rovane {

inline constexpr std::size_t kReportHeadSize = 16;
inline constexpr const char* kReportSubject = "rovane traffic report";

// The network header of the report sent at `now`, in the board's form.
NetHeader ReportHeader(const RunState& rs, const Config& cfg, std::uint32_t now);

// The binary body of the WWIV 4 report, as it follows the header.
std::string EncodeReportBody(const RunState& rs, const Config& cfg);

// The body of the WWIV 5 email: subject NUL, sender line CR LF, date line
// CR LF, then the text (lines end in CR LF).
std::string ReportEmailBody(const RunState& rs, const Config& cfg, std::uint32_t now);

// Sends the report sent at `now`, its header and body, as a new packet. On any failure nothing is
// left in the data directory, the failure is printed naming the file, and
// false comes back.
bool SendReportPacket(RunState& rs, const Config& cfg, const std::string& datadir,
                      std::uint32_t now);

}  // namespace rovane
