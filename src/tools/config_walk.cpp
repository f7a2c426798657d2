/*
 * Reads the configuration through the gateway's own reader, one line per step, and records for
 * each line what the reader did with it. WalkPass points the listing at local buffers, opens the
 * file and calls ReadOneLine until the end; that sorts each result into an error, an entry or
 * another line and appends it to the PassView. Values are described right after their line was
 * applied, so they show the settings as they stood there, not at the end of the file.
 */
#include "tools/config_walk.h"

#include <sstream>

#include "config/alias.h"
#include "config/config_reader.h"
#include "config/config_text.h"
#include "config/config_values.h"
#include "platform/any_case.h"
#include "platform/ascii.h"
#include "platform/format.h"
#include "tools/config_forms.h"
#include "tools/show.h"

namespace rovane::tools {
namespace {

const char* NetIdName(std::int16_t flag) {
  switch (flag) {
    case 0:
      return "OFF";
    case 1:
      return "TOP";
    default:
      return "BOTTOM";
  }
}

// Looks the name up in the table after the line has been applied, so a name that is no longer
// found means that the line deleted its entry. A line that can't be split into name and
// replacement shows the keyword alone.
std::string AliasValue(const Config& cfg, const ConfigKeyword& k, const std::string& line,
                       const std::string& upper) {
  const auto pair = SplitAliasLine(line, upper, LineOf(k, line, upper).at);
  if (!pair) return std::string(k.name);
  // The table keeps 36 characters of a name.
  const std::string* alias = FindAlias(cfg, pair->name.substr(0, 36));
  std::string v = std::string(k.name) + " \"" + Visible(pair->name) + "\"";
  if (!alias) return v + " (entry deleted)";
  return v + " -> \"" + Visible(*alias) + "\"";
}

std::string BannerValue(const Config& cfg) {
  const std::string_view b = cfg.Banner;
  std::string v = "BANNER: " + Visible(WithoutLineEnd(b));
  if (b == "\n") return "BANNER: (no text: a line end is added to imported mail)";
  // The stored text normally ends with its line end; when that is absent, the text counts as cut.
  if (b.empty() || b.back() != '\n') v += " (cut after 80 characters)";
  return v;
}

// Most values come from the configuration and not from the line, so the listing shows what the
// reader stored, not what was typed. LOGFILE: and LOGLEVEL: are taken from the line itself. A
// keyword that matches no test here is treated as an alias line.
std::string SettingValue(const Config& cfg, const ConfigKeyword& k, const std::string& line,
                         const std::string& upper) {
  const std::string_view n = k.name;
  if (n == "NODE:") return Format("NODE: %d", cfg.MyNode);
  if (n == "LOCAL:") return Format("LOCAL: %d", cfg.LocalNode);
  if (n == "FZONE:") return Format("FZONE: %d", cfg.FidoZone);
  if (n == "FNET:") return Format("FNET: %d", cfg.FidoNet);
  if (n == "FNODE:") return Format("FNODE: %d", cfg.FidoNode);
  if (n == "COORDINATOR:") {
    return Format("COORDINATOR: %d%s", cfg.CNode, cfg.CNode == 0 ? " (no weekly report)" : "");
  }
  if (n == "NETWORK:") return "NETWORK: " + Visible(cfg.NetString);
  if (n == "NETID:") {
    std::string v = std::string("NETID: ") + NetIdName(cfg.NETID_FLAG);
    // The -1 passed in comes back when the word is not recognised; the flag printed above is then
    // the one from before this line.
    if (NetIdFlag(LineOf(k, line, upper).UpperValue(), -1) == -1) {
      v += " (the value is none of TOP, BOTTOM, OFF: the place stays as it was)";
    }
    return v;
  }
  if (n == "BANNER:") return BannerValue(cfg);
  if (n == "WWIV:") return Format("WWIV: %d", cfg.WWIV_Version);
  if (n == "FTS:") return cfg.FTS_FLAG ? "FTS: Y" : "FTS: N";
  if (n == "REALNAMES:") {
    return cfg.REALNAMES_FLAG ? "REALNAMES: Y (mail goes out under its sender's name; an "
                                "OUT_ALIAS: entry still wins)"
                              : "REALNAMES: N (mail goes out as N<node> U<user>, the name in a "
                                "Name: line)";
  }
  if (n == "CHARSET:") return "CHARSET: " + cfg.Charset + " (the C library knows it)";
  if (n == "FIDO_CHARSET:") {
    return "FIDO_CHARSET: " + cfg.FidoCharset +
           (cfg.Charset.empty() ? " (no CHARSET: above: exported texts are not converted)"
                                : " (the C library knows it)");
  }
  if (n == "SYNC:") {
    return cfg.SYNC_FLAG ? "SYNC: Y" : "SYNC: N (nothing synced: a power cut may lose mail)";
  }
  if (n == "LOGFILE:") return "LOGFILE: " + Visible(LogFileValue(LineOf(k, line, upper).Value()));
  if (n == "LOGLEVEL:") {
    const std::string_view value = WithoutLineEnd(LineOf(k, line, upper).UpperValue());
    return "LOGLEVEL: " + Visible(TrimTrailingBlanks(value));
  }
  return AliasValue(cfg, k, line, upper);
}

std::string EntryValue(const AreaEntry& e) {
  if (IsNetmailEntry(e) && e.area == "Mail" && e.sub_name.empty()) {
    return "MAIL: " + Visible(e.Path);
  }
  return Format("SUB: sub type %s, host %d, directory %s, area %s, %s", Visible(e.sub_name).c_str(),
                e.host_system, Visible(e.Path).c_str(), Visible(e.area).c_str(),
                e.bd_flag == 1 ? "exported" : "import only");
}

// Copies the node and the Fido address along with the entry, because a later NODE:, FZONE:, FNET:
// or FNODE: line can change them for the entries below it.
ConfigEntry TakeEntry(const ConfigReading& r, std::int32_t line) {
  const Config& cfg = r.config;
  const AreaEntry& a = r.next_entry;
  ConfigEntry e;
  e.line = line;
  e.area = a.area;
  e.path = a.Path;
  e.sub_type = a.sub_type;
  e.sub_name = a.sub_name;
  e.sub_is_text = a.sub_is_text;
  e.netmail = IsNetmailEntry(a);
  e.exported = a.bd_flag == 1;
  e.host = a.host_system;
  e.my_node = cfg.MyNode;
  e.fido_zone = cfg.FidoZone;
  e.fido_net = cfg.FidoNet;
  e.fido_node = cfg.FidoNode;
  return e;
}

// An entry the reader handed out; at the first, a pass that lacks a
// required keyword stops (`unready`: the reader has named them).
void TakeEntryLine(const ConfigReading& r, const std::string& said, bool unready, PassView& v,
                   ConfigLine& l) {
  l.kind = LineKind::Entry;
  l.value = EntryValue(r.next_entry);
  v.entries.push_back(TakeEntry(r, l.number));
  if (!unready) return;
  v.required_said = said;
  // The lowest line number wins: an earlier line error already ended the pass, so it is not
  // overwritten.
  if (v.stops_at == 0) v.stops_at = l.number;
}

// A line the reader took without an entry: a keyword of this pass, a SUB:
// line the export pass passes over, or one it ignores.
void TakeOtherLine(const ConfigReading& r, ConfigLine& l, const std::string& piece) {
  const Config& cfg = r.config;
  const std::string upper = UpperAscii(piece);
  const ConfigKeyword* k = KeywordOf(upper);
  if (!k) return;
  // A SUB: line that arrives here was not handed out as an entry, but its fields are still read
  // from next_entry, so it can be shown like one.
  if (k->name == "SUB:") {
    l.kind = LineKind::Passed;
    l.value = EntryValue(r.next_entry);
    return;
  }
  const bool other_pass = (k->name == "IN_ALIAS:" && r.export_flag == 1) ||
                          (k->name == "OUT_ALIAS:" && r.export_flag == 0);
  // The line keeps the kind Ignored: IN_ALIAS: has no effect on export, nor OUT_ALIAS: on import.
  if (other_pass) return;
  l.kind = LineKind::Setting;
  l.value = SettingValue(cfg, *k, piece, upper);
}

// Has the reader read and apply the next line, which is the file's line
// `number`; false at the end of the file.
bool ReadOneLine(RunState& rs, ConfigReading& r, std::ostringstream& said, PassView& v,
                 std::int32_t number) {
  ConfigLine l;
  l.number = number;
  // Emptied before each read, so that what the reader prints is credited to this line alone.
  said.str("");
  std::string piece;
  LineRead got = ReadConfigLine(rs, r, piece);
  if (got == LineRead::End) return false;
  if (got == LineRead::EndsRun) {
    l.fatal = true;  // an alias line without "=": a run ends here
    // From here on it is handled like any line error, so the walk continues; only the fatal mark
    // keeps the difference.
    got = LineRead::Error;
  }
  l.text = WithoutLineEnd(piece);
  if (got == LineRead::Error) {
    l.kind = LineKind::Error;
    l.said = said.str();
    if (v.stops_at == 0) v.stops_at = number;
  } else if (got == LineRead::Entry || got == LineRead::Unready) {
    TakeEntryLine(r, said.str(), got == LineRead::Unready, v, l);
  } else {
    TakeOtherLine(r, l, piece);
  }
  v.lines.push_back(std::move(l));
  return true;
}

}  // namespace

// The reader prints through rs.listing, so both streams are swapped for buffers first and put back
// last, after CloseConfig. They must be put back before the return, since the buffers are locals
// and the listing would otherwise point at dead objects. The reading `r` is not reset here, so the
// values of an earlier pass are there when this one begins.
PassView WalkPass(RunState& rs, ConfigReading& r, const std::string& datadir,
                  std::uint8_t export_flag) {
  PassView v;
  std::ostringstream said, reasons;
  std::ostream* out = rs.listing.out;
  std::ostream* err = rs.listing.err;
  rs.listing.out = &said;
  rs.listing.err = &reasons;
  r.export_flag = export_flag;
  rs.wwivpath = datadir;
  v.config = DataFile(datadir, "FIDO.NET");
  if (BeginConfigPass(rs, r)) {
    r.config_file.warn_lenient = false;  // the check names such lines as problems
    v.opened = true;
    // The condition does all the work. Each call takes one line, so the count from 1 is also the
    // line's number in the file.
    for (std::int32_t number = 1; ReadOneLine(rs, r, said, v, number); ++number) {
    }
  } else {
    v.open_said = said.str();
  }
  if (v.opened) v.log = LogSettingsOf(r.config_file.text);
  CloseConfig(r);
  v.aliases = r.config.Alias;
  rs.listing.out = out;
  rs.listing.err = err;
  return v;
}

}  // namespace rovane::tools
