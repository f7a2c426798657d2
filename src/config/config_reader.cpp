// FIDO.NET, the gateway's configuration, is a text file read front to back
// once per pass. CR bytes are dropped and a byte 26 ends it. Each read
// takes at most 159 characters, so a longer line arrives as several
// pieces, each handled and counted as a line of its own.
//
// Each line is one keyword's (config/config_keywords, which holds every
// form and what it does), a comment (";...") or an empty line; anything
// else is a line error that ends this pass's reading.
#include "config/config_reader.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "config/config_keywords.h"
#include "config/config_text.h"
#include "config/lenient_lines.h"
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

// A line that a run reads only in part, as it always has (FNET: 1O0 is
// net 1), where a typo would go unseen: said as a warning, and the run
// ends with 1, as --check names it a problem.
void WarnLenient(RunState& rs, const std::string& line) {
  for (const std::string& reading : LenientReadings(WithoutLineEnd(line))) {
    Warn(rs, "Warning in FIDO.NET file Line %d: %s\n", static_cast<int>(rs.LineCount),
         reading.c_str());
    rs.failed = true;
  }
}

}  // namespace

Status OpenConfig(RunState& rs, const std::string& path) {
  rs.Net = ConfigFile{};
  std::string raw;
  if (Status read = ReadWholeFile(path, raw); !read) return read;
  rs.Net.text = ToTextMode(raw);
  rs.Net.open = true;
  return {};
}

void CloseConfig(RunState& rs) { rs.Net = ConfigFile{}; }

void StartConfigPass(RunState& rs) {
  rs.MailDir.clear();
  rs.Banner.clear();
  rs.LocalNode = 0;
  rs.Alias.clear();
  rs.LineCount = 0;
  rs.ConfigStopped = false;
  rs.ConfigSeen = 0;
  SetSyncing(rs.SYNC_FLAG != 0);
  rs.UnflaggedSubTypes.clear();
  rs.UnflaggedSubNames.clear();
  const std::string path = DataFile(rs.wwivpath, "FIDO.NET");
  if (Status opened = OpenConfig(rs, path); !opened) {
    // A file that is not there is said as it always was; any other
    // failure (a folder, no permission) with the system's reason.
    if (opened.error().reason != ENOENT) Reason(rs, path, opened.error().reason);
    Die(rs, 255, "Can't Find %s\n", path.c_str());
  }
  rs.Net.check_required = true;
  rs.Net.warn_lenient = true;
}

LineRead ReadConfigLine(RunState& rs, std::string& line) {
  if (rs.LineCount < INT32_MAX) ++rs.LineCount;
  if (!NextPiece(rs.Net, line)) return LineRead::End;
  const LineResult result = ApplyLine(rs, line, UpperAscii(line));
  if (result != LineResult::Error && rs.Net.warn_lenient) WarnLenient(rs, line);
  switch (result) {
    case LineResult::Next: return LineRead::Next;
    case LineResult::Error: return LineRead::Error;
    case LineResult::Entry: break;
  }
  if (!rs.Net.check_required) return LineRead::Entry;
  rs.Net.check_required = false;  // before the pass touches anything
  return CheckRequired(rs) ? LineRead::Entry : LineRead::Unready;
}

std::int16_t NextEnt(RunState& rs) {
  std::string line;
  for (;;) {
    switch (ReadConfigLine(rs, line)) {
      case LineRead::Next: break;
      case LineRead::Entry: return 0;
      case LineRead::End:
        // A file without any area entry: the keywords are named all the same.
        if (rs.Net.check_required && !rs.ConfigStopped) CheckRequired(rs, false);
        rs.Net.check_required = false;
        return -1;
      case LineRead::Error:
      case LineRead::Unready: return -1;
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
    } else {
      Warn(rs, "Error in FIDO.NET file: no %.*s line\n", len, r.name.data());
    }
    ok = false;
  }
  if (!ok) {
    rs.failed = true;
    rs.ConfigStopped = true;
  }
  return ok;
}

std::int32_t Parse(RunState& rs, std::int32_t pos, const std::string& line) {
  const std::int64_t end = static_cast<std::int64_t>(line.size());
  std::int64_t p = pos;
  auto at = [&](std::int64_t i) { return line[static_cast<std::size_t>(i)]; };
  do {
    ++p;
    if (p < 0 || p >= end) {
      LineError(rs);
      return -1;
    }
  } while (at(p) != ' ');
  while (at(p) == ' ') {
    ++p;
    if (p >= end) {
      LineError(rs);
      return -1;
    }
  }
  return static_cast<std::int32_t>(p);
}

}  // namespace rovane
