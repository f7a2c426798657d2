// The line forms of FIDO.NET and what each does. Keywords start in the
// first column, are matched on the upper-cased copy of the line and include
// the blank after their colon. Numbers, SUB: fields, the MAIL: directory,
// the NETID: value and alias names come from the upper-cased copy; the
// banner, the network name and alias replacements keep the case as
// written.
//
// WWIV node numbers (NODE:, LOCAL:, a SUB: host) must lie in 1..32767,
// COORDINATOR: in 0..32767; a sub type is a number, or with WWIV: 5 also
// a text of up to 7 letters and digits; a directory must not be empty.
#include "config/config_keywords.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "config/alias.h"
#include "config/charset_keywords.h"
#include "config/config_text.h"
#include "config/config_values.h"
#include "config/number_typo.h"
#include "formats/number.h"
#include "platform/ascii.h"

namespace rovane {
namespace {

constexpr long kMaxNode = 32767;

// A sign, a blank or an empty field makes this false, so "-5" does not pass as a sub type.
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
bool SubTypeField(ConfigReading& r, std::string_view field, std::string_view as_written) {
  // next_entry is reused from line to line, so the text mark of an earlier SUB: line has to be
  // cleared before this field is judged.
  r.next_entry.sub_is_text = false;
  r.next_entry.sub_name = std::string(as_written);
  if (IsDigits(field)) {
    r.next_entry.sub_type = static_cast<std::uint16_t>(Atoi16(field));
    return true;
  }
  // Digits were tried first, so "123" stays a number with WWIV: 5 too. The version is the one read
  // so far, so a WWIV: 5 line must stand above the SUB: lines that use text.
  if (r.config.WWIV_Version != 5 || !IsWwiv5SubName(field)) return false;
  r.next_entry.sub_type = 0;
  r.next_entry.sub_is_text = true;
  return true;
}

// The field that starts at `pos`: up to the next blank or the line end.
std::string_view FieldAt(std::string_view text, std::size_t pos) {
  // substr throws when its start lies past the end, hence the min. When neither a blank nor a line
  // end follows, both finds give npos and the rest of the text is the field.
  std::string_view rest = text.substr(std::min(pos, text.size()));
  return rest.substr(0, std::min(rest.find(' '), rest.find('\n')));
}

bool ImportPass(const ConfigReading& r) { return r.export_flag == 0; }

// Gives a keyword's own test the common ending: on failure LineError prints the message and stops
// the pass before Error is returned, as the apply functions must have done by then.
LineResult Checked(RunState& rs, ConfigReading& r, bool ok) {
  if (ok) return LineResult::Next;
  LineError(rs, r);
  return LineResult::Error;
}

// The five fields of a SUB: line, each stored as soon as it is known.
LineResult SubLine(RunState& rs, ConfigReading& r, const KeywordLine& l) {
  const std::string& line = l.line;
  const std::string& upper = l.upper;
  // Position 3 is the colon. Parse steps on before it looks, so in "SUB: 12 1 DIR NAME Y" it finds
  // the blank at 4 and returns 5, the start of "12"; the next call, from 5, returns 8, the host.
  // Each result is thus the start for the next field.
  std::int32_t type = Parse(rs, r, 3, upper);
  if (type < 0) return LineResult::Error;
  const auto type_at = static_cast<std::size_t>(type);
  if (!SubTypeField(r, FieldAt(upper, type_at), FieldAt(line, type_at))) {
    LineError(rs, r);
    return LineResult::Error;
  }
  std::int32_t host = Parse(rs, r, type, upper);
  if (host < 0) return LineResult::Error;
  if (HostTypo(WithoutLineEnd(line))) return Checked(rs, r, false);
  // Kept in 32 bits until the range is checked. Cast to 16 bits first, 65537 would become 1 and
  // pass as a valid node.
  const std::int32_t host_number =
      LeadingNumber(std::string_view(upper).substr(static_cast<std::size_t>(host)));
  if (host_number < 1 || host_number > kMaxNode) {
    LineError(rs, r);
    return LineResult::Error;
  }
  r.next_entry.host_system = static_cast<std::int16_t>(host_number);
  std::int32_t dir = Parse(rs, r, host, upper);
  if (dir < 0) return LineResult::Error;
  std::int32_t name = Parse(rs, r, dir, upper);
  if (name < 0) return LineResult::Error;
  std::string_view text(upper);
  // The directory runs from its own start to the start of the area name, so the blanks between
  // them come along and are trimmed. Parse ends a field at a blank, so neither the directory nor
  // the area name can contain one.
  r.next_entry.Path = TrimTrailingBlanks(
      text.substr(static_cast<std::size_t>(dir), static_cast<std::size_t>(name - dir)));
  std::int32_t flag = Parse(rs, r, name, upper);
  if (flag < 0) return LineResult::Error;
  r.next_entry.area = TrimTrailingBlanks(text.substr(static_cast<std::size_t>(name),
                                                     static_cast<std::size_t>(flag - name)))
                          .substr(0, kAreaNameMax);
  // Looks at one character of the upper-cased copy, so "y" and "YES" also count as Y, and anything
  // else gives 0. The index is in range because Parse returns only positions inside the line.
  r.next_entry.bd_flag = upper[static_cast<std::size_t>(flag)] == 'Y' ? 1 : 0;
  // The import pass gets an entry for each valid SUB: line, the export pass only for those flagged
  // Y. For the others the export pass records the sub in the Unflagged lists and reads on.
  if (ImportPass(r) || r.next_entry.bd_flag == 1) return LineResult::Entry;
  // A text sub has sub_type 0 as a filler; listing it here would mark the number 0 as unflagged.
  // Its name goes into the list below, upper-cased because sub_name keeps the case as written.
  if (!r.next_entry.sub_is_text) r.UnflaggedSubTypes.push_back(r.next_entry.sub_type);
  r.UnflaggedSubNames.push_back(UpperAscii(r.next_entry.sub_name));
  return LineResult::Next;
}

// Makes the netmail directory an area entry like a SUB: line's, but in both passes, since bd_flag
// is 1 and the pass is not asked.
LineResult MailLine(RunState& rs, ConfigReading& r, const KeywordLine& l) {
  r.MailDir = WithoutLineEnd(l.UpperValue());
  // Trimming serves only this test, which refuses a value of nothing but blanks.
  if (TrimTrailingBlanks(r.MailDir).empty()) {
    r.MailDir.clear();
    LineError(rs, r);
    return LineResult::Error;
  }
  r.next_entry.area = "Mail";
  r.next_entry.Path = r.MailDir;
  // Overwrites what an earlier SUB: line may have left in the shared next_entry, so the mail entry
  // does not carry that sub's number or name.
  r.next_entry.sub_type = 0;
  r.next_entry.sub_name.clear();
  r.next_entry.sub_is_text = false;
  r.next_entry.bd_flag = 1;
  r.MailDir.clear();
  return LineResult::Entry;
}

// An alias line of the pass `import` names; the other pass ignores it.
LineResult AliasLine(RunState& rs, ConfigReading& r, const KeywordLine& l, bool import) {
  // Asked before the line is split, so a malformed IN_ALIAS: line ends the run only in the import
  // pass, and an OUT_ALIAS: line only in the export pass.
  if (ImportPass(r) != import) return LineResult::Next;
  std::optional<AliasPair> pair = SplitAliasLine(l.line, l.upper, l.at);
  if (!pair) {
    Warn(rs, "Error in ALIAS Command Line%d\n%s\n", static_cast<int>(r.LineCount), l.upper.c_str());
    return LineResult::EndsRun;
  }
  // Applied line by line, so a later line for the same name replaces the earlier one, and one with
  // an empty replacement deletes it.
  SetAlias(r.config, pair->name, pair->alias);
  return LineResult::Next;
}

// A keyword whose value is one number; `min` and `max` both 0: any number,
// its low 16 bits. A required keyword is marked seen in ConfigSeen.
LineResult NumberLine(RunState& rs, ConfigReading& r, const KeywordLine& l,
                      std::int16_t Config::*member, long min = 0, long max = 0) {
  // The typo test sees the line as written and comes first, so a mistyped value changes neither
  // the setting nor ConfigSeen.
  if (NumberValueTypo(WithoutLineEnd(l.line), l.at)) return Checked(rs, r, false);
  if (max != 0) {
    // The range is tested on the 32-bit number, before Atoi16 cuts it: for NODE: 65537 the low 16
    // bits alone would be 1, inside 1..32767.
    const std::int32_t v = LeadingNumber(l.UpperValue());
    if (v < min || v > max) return Checked(rs, r, false);
  }
  r.config.*member = Atoi16(l.UpperValue());
  // Reached only with an accepted value, so a refused NODE: line does not count as seen. Keywords
  // outside the required table, such as COORDINATOR:, match nothing here and set no bit.
  for (const RequiredKeyword& req : RequiredKeywords()) {
    if (l.name == req.name) r.ConfigSeen |= req.bit;
  }
  return LineResult::Next;
}

// The value of a Y|N (or 4|5) keyword, without the line end and blanks.
std::string_view ChoiceValue(const KeywordLine& l) {
  return TrimTrailingBlanks(WithoutLineEnd(l.UpperValue()));
}

LineResult WwivLine(RunState& rs, ConfigReading& r, const KeywordLine& l) {
  const std::string_view v = ChoiceValue(l);
  // Compares the whole trimmed value, so "45" or "5 x" is a line error, and v[0] below is known to
  // be the digit 4 or 5.
  if (v != "4" && v != "5") return Checked(rs, r, false);
  r.config.WWIV_Version = static_cast<std::int16_t>(v[0] - '0');
  return LineResult::Next;
}

// A Y|N keyword: its flag 1 for Y, 0 for N.
LineResult FlagLine(RunState& rs, ConfigReading& r, const KeywordLine& l,
                    std::uint8_t Config::*flag) {
  // The value comes from the upper-cased copy, so "y" and "n" are accepted as well; a longer word
  // such as "YES" is refused, unlike in the last field of a SUB: line.
  const std::string_view v = ChoiceValue(l);
  if (v != "Y" && v != "N") return Checked(rs, r, false);
  r.config.*flag = v == "Y" ? 1 : 0;
  return LineResult::Next;
}

// Only stores the flag; ReadConfigLine hands it to the platform once the line has been applied.
LineResult SyncLine(RunState& rs, ConfigReading& r, const KeywordLine& l) {
  return FlagLine(rs, r, l, &Config::SYNC_FLAG);
}

LineResult CharsetValue(RunState& rs, ConfigReading& r, const KeywordLine& l,
                        std::string Config::*set) {
  // A set refused for its name or its NUL bytes prints two messages, the reason from TakeCharset
  // and then the line error.
  return Checked(rs, r, TakeCharset(rs, r, l.UpperValue(), set));
}

using Line = const KeywordLine&;

// KeywordOf takes the first row whose prefix starts the line, so a new prefix must not be the
// start of one further down. The prefix ends in a blank except for the two alias rows, which match
// on less than their full name. A trailing true marks a value that is one number; rows without it
// leave the field false.
constexpr ConfigKeyword kKeywords[] = {
    {"SUB: ", "SUB:", "SUB: <sub type> <host node> <directory> <area name> <Y|N>",
     "a WWIV sub and its echomail directory; the sub\n"
     "                                    type a number (with WWIV: 5 also a text of 7\n"
     "                                    letters and digits), the host node 1..32767,\n"
     "                                    the area name 39 characters, Y: posts go out",
     SubLine},
    {"IN_ALIA", "IN_ALIAS:", "IN_ALIAS: <name>=<replacement>",
     "import: a netmail addressee <name> becomes <replacement>",
     [](RunState& rs, ConfigReading& r, Line l) { return AliasLine(rs, r, l, true); }},
    {"OUT_ALIA", "OUT_ALIAS:", "OUT_ALIAS: <name>=<replacement>",
     "export: the sender text N<node> U<user> becomes <replacement>",
     [](RunState& rs, ConfigReading& r, Line l) { return AliasLine(rs, r, l, false); }},
    {"BANNER: ", "BANNER:", "BANNER: <text>", "appended to every imported message, 80 characters",
     [](RunState&, ConfigReading& r, Line l) {
       // Text of any length is taken and cut by CutBanner, so this line cannot fail.
       r.config.Banner = CutBanner(l.Value());
       return LineResult::Next;
     }},
    {"NODE: ", "NODE:", "NODE: <n>", "the gateway's own WWIV node, 1..32767",
     [](RunState& rs, ConfigReading& r, Line l) {
       return NumberLine(rs, r, l, &Config::MyNode, 1, kMaxNode);
     },
     true},
    {"FNODE: ", "FNODE:", "FNODE: <n>", "the gateway's FidoNet node",
     [](RunState& rs, ConfigReading& r, Line l) { return NumberLine(rs, r, l, &Config::FidoNode); },
     true},
    {"FNET: ", "FNET:", "FNET: <n>", "the gateway's FidoNet net",
     [](RunState& rs, ConfigReading& r, Line l) { return NumberLine(rs, r, l, &Config::FidoNet); },
     true},
    {"FZONE: ", "FZONE:", "FZONE: <n>", "the gateway's FidoNet zone",
     [](RunState& rs, ConfigReading& r, Line l) { return NumberLine(rs, r, l, &Config::FidoZone); },
     true},
    {"LOCAL: ", "LOCAL:", "LOCAL: <n>", "the local board's WWIV node, 1..32767",
     [](RunState& rs, ConfigReading& r, Line l) {
       return NumberLine(rs, r, l, &Config::LocalNode, 1, kMaxNode);
     },
     true},
    {"MAIL: ", "MAIL:", "MAIL: <directory>", "the netmail directory", MailLine},
    {"COORDINATOR: ", "COORDINATOR:", "COORDINATOR: <n>",
     "WWIV node of the weekly traffic report, 0..32767 (0: no report)",
     [](RunState& rs, ConfigReading& r, Line l) {
       // Zero is allowed here, unlike for NODE: and LOCAL:, because it turns the report off.
       return NumberLine(rs, r, l, &Config::CNode, 0, kMaxNode);
     },
     true},
    {"NETWORK: ", "NETWORK:", "NETWORK: <name>", "network name, 10 characters",
     [](RunState&, ConfigReading& r, Line l) {
       r.config.NetString = NetworkName(l.Value());
       return LineResult::Next;
     }},
    {"NETID: ", "NETID:", "NETID: TOP|BOTTOM|OFF", "where exported mail gets its origin line",
     [](RunState&, ConfigReading& r, Line l) {
       // The flag in force is passed along with the value, and the result is stored without a
       // check, so no NETID: line is a line error.
       r.config.NETID_FLAG = NetIdFlag(l.UpperValue(), r.config.NETID_FLAG);
       return LineResult::Next;
     }},
    {"WWIV: ", "WWIV:", "WWIV: 4|5", "the board's WWIV version", WwivLine},
    {"FTS: ", "FTS:", "FTS: Y|N", "MSGID, PID, tear and origin lines on exported mail",
     [](RunState& rs, ConfigReading& r, Line l) { return FlagLine(rs, r, l, &Config::FTS_FLAG); }},
    {"REALNAMES: ", "REALNAMES:", "REALNAMES: Y|N",
     "Y: exported mail goes out under its sender's name",
     [](RunState& rs, ConfigReading& r, Line l) {
       return FlagLine(rs, r, l, &Config::REALNAMES_FLAG);
     }},
    {"CHARSET: ", "CHARSET:", "CHARSET: <set>", "the board's character set (CP437 on WWIV)",
     [](RunState& rs, ConfigReading& r, Line l) {
       return CharsetValue(rs, r, l, &Config::Charset);
     }},
    {"FIDO_CHARSET: ", "FIDO_CHARSET:", "FIDO_CHARSET: <set>",
     "the character set exported texts are written in",
     [](RunState& rs, ConfigReading& r, Line l) {
       return CharsetValue(rs, r, l, &Config::FidoCharset);
     }},
    {"SYNC: ", "SYNC:", "SYNC: Y|N", "N: nothing synced, faster; a power cut may lose mail",
     SyncLine},
    // The log's lines are taken at the run's start (config/log_settings);
    // the pass only checks them.
    {"LOGFILE: ", "LOGFILE:", "LOGFILE: <path>", "the run's log, appended to with time stamps",
     [](RunState& rs, ConfigReading& r, Line l) {
       // The value is tested and dropped; an empty result makes the line an error.
       return Checked(rs, r, !LogFileValue(l.Value()).empty());
     }},
    {"LOGLEVEL: ", "LOGLEVEL:", "LOGLEVEL: 1|2|3",
     "what the log keeps: 1 errors, 2 also totals, 3 every line",
     [](RunState& rs, ConfigReading& r, Line l) {
       return Checked(rs, r, LogLevelValue(l.UpperValue()).has_value());
     }},
};

// Each bit must be a different power of two that fits the 8-bit field. With all five lines read,
// ConfigSeen holds 1+2+4+8+16 = 31; CheckRequired names the missing ones in this order.
constexpr RequiredKeyword kRequired[] = {
    {"NODE:", 1}, {"LOCAL:", 2}, {"FZONE:", 4}, {"FNET:", 8}, {"FNODE:", 16}};

}  // namespace

std::span<const ConfigKeyword> ConfigKeywords() { return kKeywords; }

std::span<const RequiredKeyword> RequiredKeywords() { return kRequired; }

// The value is found from the name, not the prefix: "NODE:" has 5 characters, so it starts at 6;
// "IN_ALIAS:" has 9, so it starts at 10 although only 7 were matched. The result refers to both
// strings, which must outlive it.
KeywordLine LineOf(const ConfigKeyword& k, const std::string& line, const std::string& upper) {
  return {line, upper, k.name.size() + 1, k.name};
}

const ConfigKeyword* KeywordOf(std::string_view upper) {
  for (const ConfigKeyword& k : kKeywords) {
    if (upper.starts_with(k.prefix)) return &k;
  }
  return nullptr;
}

// Besides printing, it marks the run failed and keeps the line number, which TellPassStopped later
// names. Callers must still return Error or -1 themselves, as this only records the stop.
void LineError(RunState& rs, ConfigReading& r) {
  Warn(rs, "Error in FIDO.NET file Line %d\n", static_cast<int>(r.LineCount));
  MarkFailed(rs);
  r.ConfigStopped = true;
  r.ConfigStopLine = r.LineCount;
}

std::int32_t Parse(RunState& rs, ConfigReading& r, std::int32_t pos, const std::string& line) {
  const std::int64_t end = static_cast<std::int64_t>(line.size());
  // Counts in 64 bits, so stepping on from the largest 32-bit position cannot overflow.
  std::int64_t p = pos;
  auto at = [&](std::int64_t i) { return line[static_cast<std::size_t>(i)]; };
  // Steps before testing, which leaves the current field: from any place in it, the loop runs to
  // the blank behind it. A line that ends first has no further field and is an error.
  do {
    ++p;
    if (p < 0 || p >= end) {
      LineError(rs, r);
      return -1;
    }
  } while (at(p) != ' ');
  // Skips a run of blanks, so columns may be padded. The end is tested after each step, before
  // at(p) reads again, and a line that ends in blanks is an error too.
  while (at(p) == ' ') {
    ++p;
    if (p >= end) {
      LineError(rs, r);
      return -1;
    }
  }
  return static_cast<std::int32_t>(p);
}

}  // namespace rovane
