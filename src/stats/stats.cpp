#include "stats/stats.h"

#include <utility>
#include <vector>

#include "formats/stats_file.h"
#include "platform/any_case.h"
#include "platform/clock.h"
#include "platform/exists.h"
#include "platform/file.h"
#include "platform/replace_file.h"
#include "platform/run_names.h"
#include "stats/report.h"

namespace rovane {
namespace {

// Replaces ROVANE.DAT whole, so a crash never leaves it half-written.
void WriteStatsFile(RunState& rs, const std::string& datadir) {
  const std::string name = DataFile(datadir, kStatsFileName);
  if (Status replaced = ReplaceFile(name, EncodeStatsFile(rs.Ltime, rs.Ldata)); !replaced) {
    const Error& error = replaced.error();
    Warn(rs, "Can't write to %s (%s)\n", name.c_str(), error.step.c_str());
    Reason(rs, name, error);
    MarkFailed(rs);
  }
}

// Sends the report; on success a new period begins with an empty table.
void SendReport(RunState& rs, const Config& cfg, const std::string& datadir, std::uint32_t now) {
  SaySummary(rs, "Sending out Log file\n");
  if (!SendReportPacket(rs, cfg, datadir, now)) {
    Warn(rs, "Log file not sent, its counts are kept\n");
    MarkFailed(rs);
    return;
  }
  rs.Ltime = now;
  rs.Ldata.clear();
}

// The area's name as its 40-byte record field holds it, so that the table
// in memory matches what the file gives back on the next run.
std::string FieldName(const std::string& area) {
  std::string name = area.substr(0, area.find('\0'));
  if (name.size() >= kAreaNameWidth) name.resize(kAreaNameWidth - 1);
  return name;
}

}  // namespace

void LoadStatistics(RunState& rs, const std::string& datadir) {
  LoadStatistics(rs, datadir, Now());
}

void LoadStatistics(RunState& rs, const std::string& datadir, std::uint32_t now) {
  rs.Log_Update = 0;
  rs.Log_Unreadable = false;
  rs.Ltime = now;
  rs.Ldata.clear();
  const std::string name = DataFile(datadir, kStatsFileName);
  if (!FileExists(name)) return;  // a new period, and nothing can be due yet
  std::string bytes;
  if (Status read = ReadWholeFile(name, bytes); !read) {
    Reason(rs, read.error());
    Warn(rs, "Error reading %s, it is left as it is\n", name.c_str());
    MarkFailed(rs);
    rs.Log_Unreadable = true;
    return;
  }
  Expected<StatsFile> file = DecodeStatsFile(bytes);
  if (!file) return;  // too short for a period start: a new period
  rs.Ltime = file->ltime;
  rs.Ldata = std::move(file->records);
  rs.Log_Update = ReportDue(now, rs.Ltime) ? 1 : 0;
}

void Add_Log(RunState& rs, const AreaEntry& e, std::uint32_t msgs, std::uint32_t bytes,
             Direction dir) {
  const std::string name = FieldName(e.area);
  AreaStats* rec = nullptr;
  for (AreaStats& s : rs.Ldata) {
    if (s.area == name) {
      rec = &s;
      break;
    }
  }
  if (rec == nullptr) {
    AreaStats s;
    s.area = name;
    s.sub_type = e.sub_type;
    if (e.sub_is_text) s.sub_text = e.sub_name;
    s.host_system = static_cast<std::uint16_t>(e.host_system);
    rs.Ldata.push_back(s);
    rec = &rs.Ldata.back();
  } else if (rec->sub_text.empty() && rec->sub_type == 0 && e.sub_is_text) {
    rec->sub_text = e.sub_name;  // a record written before texts were kept
  }
  // Unsigned sums: the counts wrap on overflow.
  if (dir == Direction::In) {
    rec->msgs_in += msgs;
    rec->bytes_in += bytes;
  } else {
    rec->msgs_out += msgs;
    rec->bytes_out += bytes;
  }
}

void SaveStatistics(RunState& rs, const Config& cfg, const std::string& datadir) {
  SaveStatistics(rs, cfg, datadir, Now());
}

void SaveStatistics(RunState& rs, const Config& cfg, const std::string& datadir,
                    std::uint32_t now) {
  // A report a stopped run left unsent is dropped: its counts are still in
  // the table and go out with the next report.
  RemoveStaleHiddenFiles(datadir, "report");
  if (!rs.Log_Unreadable) {
    if (rs.Log_Update == 1 && cfg.CNode != 0) SendReport(rs, cfg, datadir, now);
    WriteStatsFile(rs, datadir);
  }
  std::vector<AreaStats>().swap(rs.Ldata);
}

}  // namespace rovane
