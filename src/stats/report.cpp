#include "stats/report.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "core/packet_publish.h"
#include "formats/bytes.h"
#include "formats/date.h"
#include "formats/version.h"

namespace rovane {
namespace {

// The version text of the report; the start-up banner shows the same.
constexpr std::string_view kReportVersion = kVersion;
// EncodeReportBody copies the whole text to offset 12 of a 16-byte head. A fifth character would
// land at offset 16, where the records start, or past the buffer when the table is empty.
static_assert(kReportVersion.size() == 4, "the weekly report holds a version of four characters");
constexpr std::uint16_t kReportUser = 1;  // the coordinator board's sysop

// Whether `records` fit one message: its length field is 32 bits.
bool FitsOneMessage(std::size_t records) {
  // Dividing the limit, not multiplying the count, keeps the test itself from overflowing. With a
  // head of 16 and records of 60 bytes, up to 71582787 records pass.
  return records <= (std::numeric_limits<std::uint32_t>::max() - kReportHeadSize) / kAreaStatsSize;
}

bool AsEmail(const Config& cfg) { return cfg.WWIV_Version == 5; }

std::string Body(const RunState& rs, const Config& cfg, std::uint32_t now) {
  return AsEmail(cfg) ? ReportEmailBody(rs, cfg, now) : EncodeReportBody(rs, cfg);
}

// The Area column is 20 wide and the Sub column 5, as they always were
// for the names and numbers they were made for; a longer area name (up to
// 39 characters) or text sub type (WWIV 5's 7 letters) widens its column
// for the whole table, so that the columns after it stay in line.
struct Columns {
  int area = 20;
  int sub = 5;
};

// Widths only grow from their defaults, so an empty table keeps 20 and 5.
Columns ColumnsOf(const std::vector<AreaStats>& table) {
  Columns c;
  for (const AreaStats& a : table) {
    c.area = std::max(c.area, static_cast<int>(a.area.size()));
    c.sub = std::max(c.sub, static_cast<int>(SubTypeText(a).size()));
  }
  return c;
}

// Each `*` takes its width from the argument before the text. The casts give the variadic call the
// exact types that %u and %lu expect.
std::string AreaLine(const AreaStats& a, const Columns& c) {
  return Format("%-*s %*s %5u %8lu %10lu %8lu %10lu\r\n", c.area, a.area.c_str(), c.sub,
                SubTypeText(a).c_str(), static_cast<unsigned>(a.host_system),
                static_cast<unsigned long>(a.msgs_in), static_cast<unsigned long>(a.bytes_in),
                static_cast<unsigned long>(a.msgs_out), static_cast<unsigned long>(a.bytes_out));
}

}  // namespace

NetHeader ReportHeader(const RunState& rs, const Config& cfg, std::uint32_t now) {
  NetHeader h;
  h.to_system = static_cast<std::uint16_t>(cfg.CNode);
  h.from_system = static_cast<std::uint16_t>(cfg.MyNode);
  h.date = now;
  if (AsEmail(cfg)) {
    h.to_user = kReportUser;
    h.msg_type = kMsgEmailByNumber;
    h.length = static_cast<std::uint32_t>(ReportEmailBody(rs, cfg, now).size());
    return h;
  }
  h.msg_type = kMsgReport;
  h.msg_subtype = kReportSubtype;
  h.length = static_cast<std::uint32_t>(kReportHeadSize + kAreaStatsSize * rs.Ldata.size());
  return h;
}

std::string EncodeReportBody(const RunState& rs, const Config& cfg) {
  std::string out(kReportHeadSize + rs.Ldata.size() * kAreaStatsSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  Put32(p + 0, rs.Ltime);
  Put16(p + 4, static_cast<std::uint16_t>(cfg.LocalNode));
  Put16(p + 6, static_cast<std::uint16_t>(cfg.FidoNode));
  Put16(p + 8, static_cast<std::uint16_t>(cfg.FidoNet));
  Put16(p + 10, static_cast<std::uint16_t>(cfg.FidoZone));
  for (std::size_t i = 0; i < kReportVersion.size(); ++i) {
    p[12 + i] = static_cast<std::uint8_t>(kReportVersion[i]);
  }
  for (std::size_t i = 0; i < rs.Ldata.size(); ++i) {
    EncodeAreaStats(rs.Ldata[i], p + kReportHeadSize + i * kAreaStatsSize);
  }
  return out;
}

std::string ReportEmailBody(const RunState& rs, const Config& cfg, std::uint32_t now) {
  std::string out = kReportSubject;
  out += '\0';
  out += Format("rovane %s @%d\r\n", kVersion, cfg.MyNode);
  out += CalendarText(now) + "\r\n";
  out += Format("Gateway node %d for board %d, FidoNet %d:%d/%d\r\n", cfg.MyNode, cfg.LocalNode,
                cfg.FidoZone, cfg.FidoNet, cfg.FidoNode);
  out += "From " + CalendarText(rs.Ltime) + " to " + CalendarText(now) + "\r\n\r\n";
  const Columns c = ColumnsOf(rs.Ldata);
  out += Format("%-*s %*s %5s %8s %10s %8s %10s\r\n", c.area, "Area", c.sub, "Sub", "Host",
                "Msgs in", "Bytes in", "Msgs out", "Bytes out");
  for (const AreaStats& a : rs.Ldata) out += AreaLine(a, c);
  return out;
}

bool SendReportPacket(RunState& rs, const Config& cfg, const std::string& datadir,
                      std::uint32_t now) {
  if (!FitsOneMessage(rs.Ldata.size())) {
    Warn(rs, "Too many areas for one report, it is not sent\n");
    return false;
  }
  const std::string record = EncodeNetMessage(ReportHeader(rs, cfg, now), Body(rs, cfg, now));
  return SendPacket(rs.listing, datadir, "report", record);
}

}  // namespace rovane
