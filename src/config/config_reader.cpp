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
#include "platform/any_case.h"
#include "platform/ascii.h"
#include "platform/file.h"
#include "platform/sync.h"

namespace rovane {
namespace {

LineResult ApplyLine(RunState& rs, ConfigReading& r, const std::string& line,
                     const std::string& upper) {
  if (const ConfigKeyword* k = KeywordOf(upper)) return k->apply(rs, r, LineOf(*k, line, upper));
  if (upper.starts_with(";") || upper == "\n") return LineResult::Next;
  LineError(rs, r);
  return LineResult::Error;
}

// A line that a run reads only in part, as it always has (FNET: 100 x is
// net 100), where a typo would go unseen: said as a warning, once per run
// though both passes read it, and the run ends with 1, as --check names
// it a problem.
void WarnLenient(RunState& rs, const ConfigReading& r, const std::string& line) {
  for (const std::string& reading : LenientReadings(WithoutLineEnd(line))) {
    Caution(rs, "Warning in FIDO.NET file Line %d: %s\n", static_cast<int>(r.LineCount),
            reading.c_str());
    MarkFailed(rs);
  }
}

// The run's SYNC: setting to the platform, which every sync asks: at the
// start of a pass (what the run read last) and after each line, so that a
// SYNC: line holds from there on, before the pass does any work.
void HandSyncing(const Config& cfg) { SetSyncing(cfg.SYNC_FLAG != 0); }

std::string CheckHint(const RunState& rs) { return "(run rovane --check " + rs.wwivpath + ")"; }

}  // namespace

Status OpenConfig(ConfigReading& r, const std::string& path) {
  r.config_file = ConfigFile{};
  std::string raw;
  if (Status read = ReadWholeFile(path, raw); !read) return read;
  r.config_file.text = ToTextMode(raw);
  r.config_file.open = true;
  r.ConfigPath = path;
  return {};
}

void CloseConfig(ConfigReading& r) { r.config_file = ConfigFile{}; }

bool BeginConfigPass(RunState& rs, ConfigReading& r) {
  r.config.StartPass();
  r.MailDir.clear();
  r.LineCount = 0;
  r.ConfigStopped = false;
  r.ConfigStopLine = 0;
  r.ConfigSeen = 0;
  HandSyncing(r.config);
  r.UnflaggedSubTypes.clear();
  r.UnflaggedSubNames.clear();
  const std::string path = DataFile(rs.wwivpath, "FIDO.NET");
  if (Status opened = OpenConfig(r, path); !opened) {
    // A file that is not there is said as it always was; any other
    // failure (a folder, no permission) with the system's reason.
    if (!opened.error().IsMissing()) Reason(rs, path, opened.error());
    Warn(rs, "Can't Find %s\n", path.c_str());
    return false;
  }
  r.config_file.check_required = true;
  r.config_file.warn_lenient = true;
  return true;
}

void StartConfigPass(RunState& rs, ConfigReading& r) {
  if (!BeginConfigPass(rs, r)) Die(rs, 255);
}

LineRead ReadConfigLine(RunState& rs, ConfigReading& r, std::string& line) {
  if (r.LineCount < INT32_MAX) ++r.LineCount;
  if (!NextPiece(r.config_file, line)) return LineRead::End;
  const LineResult result = ApplyLine(rs, r, line, UpperAscii(line));
  HandSyncing(r.config);
  if (result == LineResult::Error || result == LineResult::EndsRun) TellLineFault(rs, r, line);
  const bool refused = result == LineResult::Error || result == LineResult::EndsRun;
  if (!refused && r.config_file.warn_lenient) WarnLenient(rs, r, line);
  switch (result) {
    case LineResult::Next: return LineRead::Next;
    case LineResult::Error: return LineRead::Error;
    case LineResult::EndsRun: return LineRead::EndsRun;
    case LineResult::Entry: break;
  }
  if (!r.config_file.check_required) return LineRead::Entry;
  r.config_file.check_required = false;  // before the pass touches anything
  return CheckRequired(rs, r) ? LineRead::Entry : LineRead::Unready;
}

EntryRead NextEntry(RunState& rs, ConfigReading& r, AreaEntry& entry) {
  std::string line;
  for (;;) {
    switch (ReadConfigLine(rs, r, line)) {
      case LineRead::Next: break;
      case LineRead::Entry: entry = r.next_entry; return EntryRead::kEntry;
      case LineRead::End:
        // A file without any area entry: the keywords are named all the same.
        if (r.config_file.check_required && !r.ConfigStopped) CheckRequired(rs, r, false);
        r.config_file.check_required = false;
        return EntryRead::kNone;
      case LineRead::Error:
      case LineRead::Unready: return EntryRead::kNone;
      case LineRead::EndsRun: return EntryRead::kEndsRun;
    }
  }
}

std::optional<AreaEntry> NextEnt(RunState& rs, ConfigReading& r) {
  AreaEntry entry;
  switch (NextEntry(rs, r, entry)) {
    case EntryRead::kEntry: return entry;
    case EntryRead::kNone: return std::nullopt;
    case EntryRead::kEndsRun: break;
  }
  Die(rs, 255);
}

bool CheckRequired(RunState& rs, ConfigReading& r, bool at_entry) {
  bool ok = true;
  for (const RequiredKeyword& req : RequiredKeywords()) {
    if (r.ConfigSeen & req.bit) continue;
    const int len = static_cast<int>(req.name.size());
    if (at_entry) {
      Warn(rs, "Error in FIDO.NET file: no %.*s line above the first area entry (Line %d)\n", len,
           req.name.data(), static_cast<int>(r.LineCount));
      Tell(rs, Severity::Error,
           Format("%s line %d: no %.*s line above this first area entry %s", r.ConfigPath.c_str(),
                  static_cast<int>(r.LineCount), len, req.name.data(), CheckHint(rs).c_str()));
    } else {
      Warn(rs, "Error in FIDO.NET file: no %.*s line\n", len, req.name.data());
      Tell(rs, Severity::Error,
           Format("%s: no %.*s line %s", r.ConfigPath.c_str(), len, req.name.data(),
                  CheckHint(rs).c_str()));
    }
    ok = false;
  }
  if (!ok) {
    MarkFailed(rs);
    r.ConfigStopped = true;
    r.ConfigStopLine = at_entry ? r.LineCount : 0;
  }
  return ok;
}

void TellLineFault(RunState& rs, const ConfigReading& r, std::string_view line) {
  Tell(rs, Severity::Error,
       Format("%s line %d: %s %s", r.ConfigPath.c_str(), static_cast<int>(r.LineCount),
              LineFault(WithoutLineEnd(line)).c_str(), CheckHint(rs).c_str()));
}

void TellPassStopped(RunState& rs, const ConfigReading& r, const std::string& fate) {
  const char* pass = r.export_flag ? "export" : "import";
  const std::string where =
      r.ConfigStopLine > 0 ? Format(" at line %d of FIDO.NET", static_cast<int>(r.ConfigStopLine))
                           : std::string(" at the end of FIDO.NET");
  Tell(rs, Severity::Info, Format("the %s pass stops%s: %s", pass, where.c_str(), fate.c_str()));
}

}  // namespace rovane
