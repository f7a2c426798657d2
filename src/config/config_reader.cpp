// FIDO.NET, the gateway's configuration, is a text file read front to back
// once per pass. CR bytes are dropped and a byte 26 ends it. Each read
// takes at most 159 characters, so a longer line arrives as several
// pieces, each handled and counted as a line of its own.
//
// Each line is one keyword's (config/config_keywords, which holds every
// form and what it does), a comment (";...") or an empty line; anything
// else is a line error that ends this pass's reading.
#include "config/config_reader.h"

#include <cstdint>
#include <string>

#include "config/config_keywords.h"
#include "config/config_text.h"
#include "config/lenient_lines.h"
#include "config/line_fault.h"
#include "platform/ascii.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/sync.h"

namespace rovane {
namespace {

LineResult ApplyLine(RunState& rs, const std::string& line, const std::string& upper) {
  if (const ConfigKeyword* k = KeywordOf(upper)) return k->apply(rs, LineOf(*k, line, upper));
  if (upper.starts_with(";") || upper == "\n") return LineResult::Next;
  LineError(rs);
  return LineResult::Error;
}

// A line that a run reads only in part, as it always has (FNET: 100 x is
// net 100), where a typo would go unseen: said as a warning, once per run
// though both passes read it, and the run ends with 1, as --check names
// it a problem.
void WarnLenient(RunState& rs, const std::string& line) {
  for (const std::string& reading : LenientReadings(WithoutLineEnd(line))) {
    Caution(rs, "Warning in FIDO.NET file Line %d: %s\n", static_cast<int>(rs.LineCount),
            reading.c_str());
    MarkFailed(rs);
  }
}

// The run's SYNC: setting to the platform, which every sync asks: at the
// start of a pass (what the run read last) and after each line, so that a
// SYNC: line holds from there on, before the pass does any work.
void HandSyncing(const RunState& rs) { SetSyncing(rs.SYNC_FLAG != 0); }

std::string CheckHint(const RunState& rs) { return "(run rovane --check " + rs.wwivpath + ")"; }

}  // namespace

Status OpenConfig(RunState& rs, const std::string& path) {
  rs.config_file = ConfigFile{};
  std::string raw;
  if (Status read = ReadWholeFile(path, raw); !read) return read;
  rs.config_file.text = ToTextMode(raw);
  rs.config_file.open = true;
  rs.ConfigPath = path;
  return {};
}

void CloseConfig(RunState& rs) { rs.config_file = ConfigFile{}; }

bool BeginConfigPass(RunState& rs) {
  rs.MailDir.clear();
  rs.Banner.clear();
  rs.LocalNode = 0;
  rs.Alias.clear();
  rs.LineCount = 0;
  rs.ConfigStopped = false;
  rs.ConfigStopLine = 0;
  rs.ConfigSeen = 0;
  HandSyncing(rs);
  rs.UnflaggedSubTypes.clear();
  rs.UnflaggedSubNames.clear();
  const std::string path = DataFile(rs.wwivpath, "FIDO.NET");
  if (Status opened = OpenConfig(rs, path); !opened) {
    // A file that is not there is said as it always was; any other
    // failure (a folder, no permission) with the system's reason.
    if (!opened.error().IsMissing()) Reason(rs, path, opened.error());
    Warn(rs, "Can't Find %s\n", path.c_str());
    return false;
  }
  rs.config_file.check_required = true;
  rs.config_file.warn_lenient = true;
  return true;
}

void StartConfigPass(RunState& rs) {
  if (!BeginConfigPass(rs)) Die(rs, 255);
}

LineRead ReadConfigLine(RunState& rs, std::string& line) {
  if (rs.LineCount < INT32_MAX) ++rs.LineCount;
  if (!NextPiece(rs.config_file, line)) return LineRead::End;
  const LineResult result = ApplyLine(rs, line, UpperAscii(line));
  HandSyncing(rs);
  if (result == LineResult::Error || result == LineResult::EndsRun) TellLineFault(rs, line);
  const bool refused = result == LineResult::Error || result == LineResult::EndsRun;
  if (!refused && rs.config_file.warn_lenient) WarnLenient(rs, line);
  switch (result) {
    case LineResult::Next: return LineRead::Next;
    case LineResult::Error: return LineRead::Error;
    case LineResult::EndsRun: return LineRead::EndsRun;
    case LineResult::Entry: break;
  }
  if (!rs.config_file.check_required) return LineRead::Entry;
  rs.config_file.check_required = false;  // before the pass touches anything
  return CheckRequired(rs) ? LineRead::Entry : LineRead::Unready;
}

std::optional<AreaEntry> NextEnt(RunState& rs) {
  std::string line;
  for (;;) {
    switch (ReadConfigLine(rs, line)) {
      case LineRead::Next: break;
      case LineRead::Entry: return rs.next_entry;
      case LineRead::End:
        // A file without any area entry: the keywords are named all the same.
        if (rs.config_file.check_required && !rs.ConfigStopped) CheckRequired(rs, false);
        rs.config_file.check_required = false;
        return std::nullopt;
      case LineRead::Error:
      case LineRead::Unready: return std::nullopt;
      case LineRead::EndsRun: Die(rs, 255);
    }
  }
}

bool CheckRequired(RunState& rs, bool at_entry) {
  bool ok = true;
  for (const RequiredKeyword& r : RequiredKeywords()) {
    if (rs.ConfigSeen & r.bit) continue;
    const int len = static_cast<int>(r.name.size());
    if (at_entry) {
      Warn(rs, "Error in FIDO.NET file: no %.*s line above the first area entry (Line %d)\n", len,
           r.name.data(), static_cast<int>(rs.LineCount));
      Tell(rs, Severity::Error,
           Format("%s line %d: no %.*s line above this first area entry %s", rs.ConfigPath.c_str(),
                  static_cast<int>(rs.LineCount), len, r.name.data(), CheckHint(rs).c_str()));
    } else {
      Warn(rs, "Error in FIDO.NET file: no %.*s line\n", len, r.name.data());
      Tell(rs, Severity::Error,
           Format("%s: no %.*s line %s", rs.ConfigPath.c_str(), len, r.name.data(),
                  CheckHint(rs).c_str()));
    }
    ok = false;
  }
  if (!ok) {
    MarkFailed(rs);
    rs.ConfigStopped = true;
    rs.ConfigStopLine = at_entry ? rs.LineCount : 0;
  }
  return ok;
}

void TellLineFault(RunState& rs, std::string_view line) {
  Tell(rs, Severity::Error,
       Format("%s line %d: %s %s", rs.ConfigPath.c_str(), static_cast<int>(rs.LineCount),
              LineFault(WithoutLineEnd(line)).c_str(), CheckHint(rs).c_str()));
}

void TellPassStopped(RunState& rs, const std::string& fate) {
  const char* pass = rs.export_flag ? "export" : "import";
  const std::string where =
      rs.ConfigStopLine > 0 ? Format(" at line %d of FIDO.NET", static_cast<int>(rs.ConfigStopLine))
                            : std::string(" at the end of FIDO.NET");
  Tell(rs, Severity::Info, Format("the %s pass stops%s: %s", pass, where.c_str(), fate.c_str()));
}

}  // namespace rovane
