// FIDO.NET, the gateway's configuration, is a text file read front to back
// once per pass. CR bytes are dropped and a byte 26 ends it. Each read
// takes at most 159 characters, so a longer line arrives as several
// pieces, each handled and counted as a line of its own.
//
// Keywords start in the first column, are matched on the upper-cased copy
// of the line and include the blank after their colon. The first form that
// matches decides, in this order:
//
//   SUB: <type> <host> <directory> <area> <flag>   area entry (flag Y: exported too)
//   IN_ALIA...   name=replacement                  alias edit on import, else ignored
//   OUT_ALIA...  name=replacement                  alias edit on export, else ignored
//   BANNER: <text>                                 text appended to imported mail
//   NODE: / FNODE: / FNET: / FZONE: / LOCAL: <n>   WWIV node, FidoNet address, local board
//   MAIL: <directory>                              the netmail entry (both passes)
//   COORDINATOR: <n>                               node that receives the weekly report
//   NETWORK: <name>                                network name, 10 characters
//   NETID: TOP|BOTTOM|OFF                          place of the origin line
//   WWIV: 4|5                                      the board's WWIV (5: text sub types, type 26 posts)
//   FTS: Y|N                                       MSGID, PID, tear and origin lines on export
//   CHARSET: <set>                                 the board's character set (CP437 ...)
//   FIDO_CHARSET: <set>                            the set exported texts are written in
//   SYNC: Y|N                                      N: nothing is synced (a power cut may lose mail)
//   LOGFILE: <path>, LOGLEVEL: 1|2|3               the run's log (taken at the run's start,
//                                                  config/log_settings); checked here
//   ;...  or an empty line                         ignored
//
// WWIV node numbers (NODE:, LOCAL:, a SUB: host) must lie in 1..32767,
// COORDINATOR: in 0..32767; a sub type is a number, or with WWIV: 5 also
// a text of up to 7 letters and digits; a directory must not be empty.
//
// Anything else is a line error that ends this pass's reading. Numbers,
// SUB: fields, the MAIL: directory, the NETID: value and alias names come
// from the upper-cased copy; the banner, the network name and alias
// replacements keep the case as written.
#include "config/config_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "config/alias.h"
#include "config/charset_keywords.h"
#include "config/config_text.h"
#include "platform/sync.h"
#include "config/config_values.h"
#include "formats/number.h"
#include "platform/ascii.h"
#include "platform/file.h"
#include "platform/fs.h"

namespace rovane {
namespace {

enum class LineResult { Next, Entry, Error };

void LineError(RunState& rs) {
  Warn(rs, "Error in FIDO.NET file Line %d\n", static_cast<int>(rs.LineCount));
  rs.failed = true;
  rs.ConfigStopped = true;
}

// The keywords a pass needs above its first entry, as bits of ConfigSeen.
struct Required {
  std::string_view keyword;
  std::uint8_t bit;
};
constexpr Required kRequired[] = {
    {"NODE:", 1}, {"LOCAL:", 2}, {"FZONE:", 4}, {"FNET:", 8}, {"FNODE:", 16}};

std::uint8_t RequiredBit(std::string_view keyword) {
  for (const Required& r : kRequired) {
    if (keyword.starts_with(r.keyword)) return r.bit;
  }
  return 0;
}

constexpr long kMaxNode = 32767;

// The whole number at `pos`, read as atol reads it, before its low 16 bits
// are taken: a range check must see 99999 as it was written.
long WholeNumberAt(std::string_view upper, std::size_t pos) {
  std::string text(pos < upper.size() ? upper.substr(pos) : std::string_view{});
  return std::strtol(text.c_str(), nullptr, 10);
}

bool IsDigits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsWwiv5SubName(std::string_view t) {
  return !t.empty() && t.size() <= 7 && std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// The sub type field: a number; with WWIV: 5 also a short text, kept as
// written since the board names its subs with it.
bool SubTypeField(RunState& rs, std::string_view field, std::string_view as_written) {
  rs.sub_is_text = false;
  rs.sub_name = std::string(as_written);
  if (IsDigits(field)) {
    rs.sub_type = static_cast<std::uint16_t>(Atoi16(field));
    return true;
  }
  if (rs.WWIV_Version != 5 || !IsWwiv5SubName(field)) return false;
  rs.sub_type = 0;
  rs.sub_is_text = true;
  return true;
}

// The field that starts at `pos`: up to the next blank or the line end.
std::string_view FieldAt(std::string_view text, std::size_t pos) {
  std::string_view rest = text.substr(std::min(pos, text.size()));
  return rest.substr(0, std::min(rest.find(' '), rest.find('\n')));
}

bool ImportPass(const RunState& rs) { return rs.export_flag == 0; }

std::int16_t NumberAt(std::string_view upper, std::size_t pos) {
  return Atoi16(pos < upper.size() ? upper.substr(pos) : std::string_view{});
}

// The five fields of a SUB: line, each stored as soon as it is known.
LineResult SubLine(RunState& rs, const std::string& line, const std::string& upper) {
  std::int32_t type = Parse(rs, 3, upper);
  if (type < 0) return LineResult::Error;
  const auto type_at = static_cast<std::size_t>(type);
  if (!SubTypeField(rs, FieldAt(upper, type_at), FieldAt(line, type_at))) {
    LineError(rs);
    return LineResult::Error;
  }
  std::int32_t host = Parse(rs, type, upper);
  if (host < 0) return LineResult::Error;
  const long host_number = WholeNumberAt(upper, static_cast<std::size_t>(host));
  if (host_number < 1 || host_number > kMaxNode) {
    LineError(rs);
    return LineResult::Error;
  }
  rs.host_system = static_cast<std::int16_t>(host_number);
  std::int32_t dir = Parse(rs, host, upper);
  if (dir < 0) return LineResult::Error;
  std::int32_t name = Parse(rs, dir, upper);
  if (name < 0) return LineResult::Error;
  std::string_view text(upper);
  rs.Path = TrimTrailingBlanks(text.substr(static_cast<std::size_t>(dir),
                                           static_cast<std::size_t>(name - dir)));
  std::int32_t flag = Parse(rs, name, upper);
  if (flag < 0) return LineResult::Error;
  rs.area = TrimTrailingBlanks(text.substr(static_cast<std::size_t>(name),
                                           static_cast<std::size_t>(flag - name)))
                .substr(0, kAreaNameMax);
  rs.bd_flag = upper[static_cast<std::size_t>(flag)] == 'Y' ? 1 : 0;
  if (ImportPass(rs) || rs.bd_flag == 1) return LineResult::Entry;
  if (!rs.sub_is_text) rs.UnflaggedSubTypes.push_back(rs.sub_type);
  rs.UnflaggedSubNames.push_back(UpperAscii(rs.sub_name));
  return LineResult::Next;
}

LineResult MailLine(RunState& rs, const std::string& upper) {
  rs.MailDir = WithoutLineEnd(std::string_view(upper).substr(6));
  if (TrimTrailingBlanks(rs.MailDir).empty()) {
    rs.MailDir.clear();
    LineError(rs);
    return LineResult::Error;
  }
  rs.area = "Mail";
  rs.Path = rs.MailDir;
  rs.sub_type = 0;
  rs.sub_name.clear();
  rs.sub_is_text = false;
  rs.bd_flag = 1;
  rs.MailDir.clear();
  return LineResult::Entry;
}

void AliasLine(RunState& rs, const std::string& line, const std::string& upper,
               std::size_t name_start) {
  std::optional<AliasPair> pair = SplitAliasLine(line, upper, name_start);
  if (!pair) {
    Die(rs, 255, "Error in ALIAS Command Line%d\n%s\n", static_cast<int>(rs.LineCount),
        upper.c_str());
  }
  SetAlias(rs, pair->name, pair->alias);
}

// Keywords whose value is one number; WWIV node numbers are range-checked.
struct NumberKeyword {
  std::string_view text;
  std::int16_t RunState::*member;
  long min = 0, max = 0;  // both 0: any number, its low 16 bits
};

enum class Match { None, Taken, Error };

Match NumberLine(RunState& rs, std::string_view upper,
                 std::initializer_list<NumberKeyword> keywords) {
  for (const NumberKeyword& k : keywords) {
    if (!upper.starts_with(k.text)) continue;
    if (k.max != 0) {
      const long v = WholeNumberAt(upper, k.text.size());
      if (v < k.min || v > k.max) return Match::Error;
    }
    rs.*k.member = NumberAt(upper, k.text.size());
    rs.ConfigSeen |= RequiredBit(k.text);
    return Match::Taken;
  }
  return Match::None;
}

// WWIV: 4 or 5, FTS: Y or N, SYNC: Y or N; anything else is a line error.
Match ChoiceLine(RunState& rs, std::string_view u) {
  if (u.starts_with("WWIV: ")) {
    const std::string_view v = TrimTrailingBlanks(WithoutLineEnd(u.substr(6)));
    if (v != "4" && v != "5") return Match::Error;
    rs.WWIV_Version = static_cast<std::int16_t>(v[0] - '0');
    return Match::Taken;
  }
  if (u.starts_with("FTS: ")) {
    const std::string_view v = TrimTrailingBlanks(WithoutLineEnd(u.substr(5)));
    if (v != "Y" && v != "N") return Match::Error;
    rs.FTS_FLAG = v == "Y" ? 1 : 0;
    return Match::Taken;
  }
  if (u.starts_with("SYNC: ")) {
    const std::string_view v = TrimTrailingBlanks(WithoutLineEnd(u.substr(6)));
    if (v != "Y" && v != "N") return Match::Error;
    rs.SYNC_FLAG = v == "Y" ? 1 : 0;
    SetSyncing(rs.SYNC_FLAG != 0);
    return Match::Taken;
  }
  return Match::None;
}

LineResult Taken(RunState& rs, Match m) {
  if (m == Match::Error) {
    LineError(rs);
    return LineResult::Error;
  }
  return LineResult::Next;
}

LineResult ApplyLine(RunState& rs, const std::string& line, const std::string& upper) {
  std::string_view u(upper);
  if (u.starts_with("SUB: ")) return SubLine(rs, line, upper);
  if (u.starts_with("IN_ALIA")) {
    if (ImportPass(rs)) AliasLine(rs, line, upper, 10);
    return LineResult::Next;
  }
  if (u.starts_with("OUT_ALIA")) {
    if (!ImportPass(rs)) AliasLine(rs, line, upper, 11);
    return LineResult::Next;
  }
  if (u.starts_with("BANNER: ")) {
    rs.Banner = CutBanner(std::string_view(line).substr(8));
    return LineResult::Next;
  }
  if (Match m = NumberLine(rs, u, {{"NODE: ", &RunState::MyNode, 1, kMaxNode},
                                   {"FNODE: ", &RunState::FidoNode},
                                   {"FNET: ", &RunState::FidoNet},
                                   {"FZONE: ", &RunState::FidoZone},
                                   {"LOCAL: ", &RunState::LocalNode, 1, kMaxNode}});
      m != Match::None) {
    return Taken(rs, m);
  }
  if (u.starts_with("MAIL: ")) return MailLine(rs, upper);
  if (Match m = NumberLine(rs, u, {{"COORDINATOR: ", &RunState::CNode, 0, kMaxNode}});
      m != Match::None) {
    return Taken(rs, m);
  }
  if (u.starts_with("NETWORK: ")) {
    rs.NetString = NetworkName(std::string_view(line).substr(9));
    return LineResult::Next;
  }
  if (u.starts_with("NETID: ")) {
    rs.NETID_FLAG = NetIdFlag(u.substr(7), rs.NETID_FLAG);
    return LineResult::Next;
  }
  if (Match m = ChoiceLine(rs, u); m != Match::None) return Taken(rs, m);
  if (CharsetKeyword c = CharsetLine(rs, u); c != CharsetKeyword::None) {
    return Taken(rs, c == CharsetKeyword::Taken ? Match::Taken : Match::Error);
  }
  if (u.starts_with("LOGFILE: ")) {
    return Taken(rs, LogFileValue(std::string_view(line).substr(9)).empty() ? Match::Error
                                                                            : Match::Taken);
  }
  if (u.starts_with("LOGLEVEL: ")) {
    return Taken(rs, LogLevelValue(u.substr(10)) ? Match::Taken : Match::Error);
  }
  if (u.starts_with(";") || u == "\n") return LineResult::Next;
  LineError(rs);
  return LineResult::Error;
}

}  // namespace

bool OpenConfig(RunState& rs, const std::string& path) {
  rs.Net = ConfigFile{};
  std::string raw;
  if (!ReadWholeFile(path, raw)) return false;
  rs.Net.text = ToTextMode(raw);
  rs.Net.open = true;
  return true;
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
  if (!OpenConfig(rs, path)) Die(rs, 255, "Can't Find %s\n", path.c_str());
}

std::int16_t NextEnt(RunState& rs) {
  std::string line;
  for (;;) {
    if (rs.LineCount < INT32_MAX) ++rs.LineCount;
    if (!NextPiece(rs.Net, line)) return -1;
    switch (ApplyLine(rs, line, UpperAscii(line))) {
      case LineResult::Entry: return 0;
      case LineResult::Error: return -1;
      case LineResult::Next: break;
    }
  }
}

bool CheckRequired(RunState& rs, bool at_entry) {
  bool ok = true;
  for (const Required& r : kRequired) {
    if (rs.ConfigSeen & r.bit) continue;
    const int len = static_cast<int>(r.keyword.size());
    if (at_entry) {
      Warn(rs, "Error in FIDO.NET file: no %.*s line above the first area entry (Line %d)\n", len,
           r.keyword.data(), static_cast<int>(rs.LineCount));
    } else {
      Warn(rs, "Error in FIDO.NET file: no %.*s line\n", len, r.keyword.data());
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
