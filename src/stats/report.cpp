#include "stats/report.h"

#include <limits>

#include "formats/bytes.h"
#include "platform/file.h"
#include "platform/fs.h"

namespace rovane {
namespace {

// The version text of the report; the start-up banner shows the same.
constexpr char kReportVersion[4] = {'1', '.', '0', '5'};

// Whether `records` fit one message: its length field is 32 bits.
bool FitsOneMessage(std::size_t records) {
  return records <= (std::numeric_limits<std::uint32_t>::max() - kReportHeadSize) / kAreaStatsSize;
}

}  // namespace

void FillReportHeader(RunState& rs, std::uint32_t now) {
  NetHeader& h = rs.header;
  h = NetHeader{};
  h.to_system = static_cast<std::uint16_t>(rs.CNode);
  h.from_system = static_cast<std::uint16_t>(rs.MyNode);
  h.msg_type = kMsgReport;
  h.msg_subtype = kReportSubtype;
  h.date = now;
  h.length = static_cast<std::uint32_t>(kReportHeadSize + kAreaStatsSize * rs.Ldata.size());
}

std::string EncodeReportBody(const RunState& rs) {
  std::string out(kReportHeadSize + rs.Ldata.size() * kAreaStatsSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  Put32(p + 0, rs.Ltime);
  Put16(p + 4, static_cast<std::uint16_t>(rs.LocalNode));
  Put16(p + 6, static_cast<std::uint16_t>(rs.FidoNode));
  Put16(p + 8, static_cast<std::uint16_t>(rs.FidoNet));
  Put16(p + 10, static_cast<std::uint16_t>(rs.FidoZone));
  for (std::size_t i = 0; i < sizeof kReportVersion; ++i) {
    p[12 + i] = static_cast<std::uint8_t>(kReportVersion[i]);
  }
  for (std::size_t i = 0; i < rs.Ldata.size(); ++i) {
    EncodeAreaStats(rs.Ldata[i], p + kReportHeadSize + i * kAreaStatsSize);
  }
  return out;
}

bool AppendReport(RunState& rs, const std::string& datadir) {
  const std::string name = DataFile(datadir, kReportFileName);
  if (!FitsOneMessage(rs.Ldata.size())) {
    Say(rs, "Too many areas for one report, %s not written\n", name.c_str());
    return false;
  }
  File f;
  if (!f.Open(name, OpenMode::Append)) {
    Say(rs, "Error opening file %s\n", name.c_str());
    return false;
  }
  const std::int64_t old_size = f.Size();
  if (old_size < 0) {
    Say(rs, "Can't write to %s\n", name.c_str());
    return false;
  }
  const std::string record = EncodeNetMessage(rs.header, EncodeReportBody(rs));
  if (!f.Write(record) || !f.Flush()) {
    // Take back whatever part of the record landed.
    f.Truncate(old_size);
    f.Close();
    Say(rs, "Can't write to %s\n", name.c_str());
    return false;
  }
  if (!f.Close()) {
    TruncateFile(name, old_size);
    Say(rs, "Can't write to %s\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace rovane
