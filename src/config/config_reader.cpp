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
//   ;...  or an empty line                         ignored
//
// Anything else is a line error that ends this pass's reading. Numbers,
// SUB: fields, the MAIL: directory, the NETID: value and alias names come
// from the upper-cased copy; the banner, the network name and alias
// replacements keep the case as written.
#include "config/config_reader.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "config/alias.h"
#include "config/config_text.h"
#include "config/config_values.h"
#include "formats/number.h"
#include "platform/ascii.h"
#include "platform/file.h"
#include "platform/fs.h"

namespace rovane {
namespace {

enum class LineResult { Next, Entry, Error };

void LineError(RunState& rs) {
  Say(rs, "Error in FIDO.NET file Line %d\n", static_cast<int>(rs.LineCount));
  rs.failed = true;
}

bool ImportPass(const RunState& rs) { return rs.export_flag == 0; }

std::int16_t NumberAt(std::string_view upper, std::size_t pos) {
  return Atoi16(pos < upper.size() ? upper.substr(pos) : std::string_view{});
}

// The five fields of a SUB: line, each stored as soon as it is known.
LineResult SubLine(RunState& rs, const std::string& upper) {
  std::int32_t type = Parse(rs, 3, upper);
  if (type < 0) return LineResult::Error;
  rs.sub_type = static_cast<std::uint16_t>(NumberAt(upper, static_cast<std::size_t>(type)));
  std::int32_t host = Parse(rs, type, upper);
  if (host < 0) return LineResult::Error;
  rs.host_system = NumberAt(upper, static_cast<std::size_t>(host));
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
  return ImportPass(rs) || rs.bd_flag == 1 ? LineResult::Entry : LineResult::Next;
}

LineResult MailLine(RunState& rs, const std::string& upper) {
  rs.MailDir = WithoutLineEnd(std::string_view(upper).substr(6));
  rs.area = "Mail";
  rs.Path = rs.MailDir;
  rs.sub_type = 0;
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

// Keywords whose value is one number.
struct NumberKeyword {
  std::string_view text;
  std::int16_t RunState::*member;
};

bool NumberLine(RunState& rs, std::string_view upper,
                std::initializer_list<NumberKeyword> keywords) {
  for (const NumberKeyword& k : keywords) {
    if (upper.starts_with(k.text)) {
      rs.*k.member = NumberAt(upper, k.text.size());
      return true;
    }
  }
  return false;
}

LineResult ApplyLine(RunState& rs, const std::string& line, const std::string& upper) {
  std::string_view u(upper);
  if (u.starts_with("SUB: ")) return SubLine(rs, upper);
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
  if (NumberLine(rs, u, {{"NODE: ", &RunState::MyNode},
                         {"FNODE: ", &RunState::FidoNode},
                         {"FNET: ", &RunState::FidoNet},
                         {"FZONE: ", &RunState::FidoZone},
                         {"LOCAL: ", &RunState::LocalNode}})) {
    return LineResult::Next;
  }
  if (u.starts_with("MAIL: ")) return MailLine(rs, upper);
  if (NumberLine(rs, u, {{"COORDINATOR: ", &RunState::CNode}})) return LineResult::Next;
  if (u.starts_with("NETWORK: ")) {
    rs.NetString = NetworkName(std::string_view(line).substr(9));
    return LineResult::Next;
  }
  if (u.starts_with("NETID: ")) {
    rs.NETID_FLAG = NetIdFlag(u.substr(7), rs.NETID_FLAG);
    return LineResult::Next;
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
