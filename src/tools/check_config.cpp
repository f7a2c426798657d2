/*
 * Prints the configuration sections of the check from two walks of FIDO.NET, one for each pass.
 * Lines of the walks are paired by index and area entries by line number, so what both passes see
 * appears once, with the passes it belongs to. Each entry is then held against its directory
 * through LookAtArea, and entries that lead to one directory are brought together after the list.
 * Plain text goes straight to r.out, while findings go through Problem and Note, so the order of
 * calls is the order of the listing.
 */
#include "tools/check_config.h"

#include <filesystem>
#include <map>
#include <vector>

#include "config/lenient_lines.h"
#include "formats/charset.h"
#include "platform/any_case.h"
#include "platform/ascii.h"
#include "platform/format.h"
#include "tools/area_facts.h"
#include "tools/config_forms.h"
#include "tools/show.h"

namespace rovane::tools {
namespace {

// Null past the end, because one walk may hold fewer lines than the other; callers test the
// pointer before use.
const ConfigLine* LineAt(const PassView& v, std::size_t i) {
  return i < v.lines.size() ? &v.lines[i] : nullptr;
}

void PrintError(CheckReport& r, const ConfigLine& l, const char* passes) {
  // Only the first line of the reader's message is kept; without a newline find gives npos and the
  // whole text stays.
  const std::string said(l.said.substr(0, l.said.find('\n')));
  // A fatal line refused by both walks ends in "(both passes: the run ends here)".
  Problem(r, Format("%s (%s%s)", said.c_str(), passes, l.fatal ? ": the run ends here" : ""),
          Format("  Line %3d  ", l.number));
  *r.out << "              " << Visible(l.text) << "\n";
  Indented(r, Explain(l.text), "              ");
}

// The line as the pass it belongs to took it: an alias line of either
// pass shows in the walk of its own pass.
const ConfigLine* Shown(const ConfigLine* a, const ConfigLine* b) {
  // The import walk wins when both took the line. Null means that neither did, and the caller then
  // prints nothing for it.
  if (a && a->kind != LineKind::Ignored) return a;
  if (b && b->kind != LineKind::Ignored) return b;
  return nullptr;
}

// Expects at least one flag to be true: with both false it would still answer "export only".
std::string PassesOf(bool in_import, bool in_export) {
  if (in_import && in_export) return "import and export";
  return in_import ? "import only" : "export only";
}

// `relative` is a running count over the entries of one listing, which PrintAreas turns into a
// single note at the end.
void PrintFacts(CheckReport& r, const ConfigEntry& e, bool exported, int& relative) {
  const AreaFacts f = LookAtArea(e.path, e.netmail);
  *r.out << "    directory " << Visible(e.path) << ", found as " << Visible(f.found)
         << (f.relative ? " (relative to the working directory)" : "") << "\n";
  // Counted before the existence test, so a relative directory that is not found still leads to
  // the closing note.
  if (f.relative) ++relative;
  // The remaining facts are only defaults when the directory is missing; printing them would add
  // false complaints about access and a message count of 0.
  if (!f.exists) {
    Problem(r, "the directory does not exist", "    ");
    return;
  }
  if (!f.readable) Problem(r, "the directory cannot be read: a run passes the area over", "    ");
  if (!f.writable) {
    Problem(r, "the directory cannot be written to: a run passes the area over", "    ");
  }
  // Built up piece by piece: 3 messages up to number 17 with a mark of 12 give "3 stored messages,
  // highest number 17; high-water mark 12 in 1.msg".
  std::string held = Format("    %zu stored message%s", f.messages, f.messages == 1 ? "" : "s");
  if (f.messages > 0) held += Format(", highest number %d", f.highest);
  held += f.has_high_water ? Format("; high-water mark %u in 1.msg", f.high_water)
                           : std::string("; no high-water mark (no 1.msg)");
  if (exported) held += "; the next exported message is " + f.next_name;
  *r.out << held << "\n";
  if (f.mixed_case) {
    Note(r,
         "stored message names in mixed case (N.msg and N.MSG): a FidoNet tool that reads "
         "names in one case only passes the others by; new messages are named N.msg",
         "    ");
  }
}

// Whether a run's passes get as far as the entry on `line`.
void PrintReach(CheckReport& r, std::int32_t line, const PassView& imp, const PassView& exp) {
  const bool past_imp = imp.stops_at != 0 && line >= imp.stops_at;
  const bool past_exp = exp.stops_at != 0 && line >= exp.stops_at;
  // One sentence serves for both passes only when they stop at the same line; different lines fall
  // through to the two separate messages below.
  if (past_imp && past_exp && imp.stops_at == exp.stops_at) {
    *r.out << Format("    a run's passes stop at line %d and never handle it\n", imp.stops_at);
    return;
  }
  if (past_imp) {
    *r.out << Format("    a run's import pass stops at line %d and never handles it\n",
                     imp.stops_at);
  }
  if (past_exp) {
    *r.out << Format("    a run's export pass stops at line %d and never handles it\n",
                     exp.stops_at);
  }
}

void PrintEntry(CheckReport& r, const ConfigEntry& e, bool in_import, bool in_export,
                const PassView& imp, const PassView& exp, int& relative) {
  const std::string name = e.netmail
                               ? "netmail (MAIL:)"
                               : Format("sub %s, area %s, host %d", Visible(e.sub_name).c_str(),
                                        Visible(e.area).c_str(), e.host);
  *r.out << Format("  Line %3d  ", e.line) << name << ": " << PassesOf(in_import, in_export)
         << "\n";
  PrintReach(r, e.line, imp, exp);
  PrintFacts(r, e, in_export, relative);
}

// The directory of an entry as the passes find it, written one way.
std::string SameDirKey(const ConfigEntry& e) {
  // Works on the text after ResolveDir: "/b/./a" and "/b/x/../a" both become "/b/a", but symbolic
  // links are not followed. Normalizing keeps a trailing slash, so the loop strips it; the size
  // test leaves the root "/" whole.
  std::string found = std::filesystem::path(ResolveDir(e.path)).lexically_normal().string();
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

// Two entries on one directory: the import hands its mail to the first
// that takes it (a later entry finds it gated), and the export writes the
// mail of both into it, which the tosser sends on as the one area it knows
// there.
void PrintSharedDirs(CheckReport& r, const std::map<std::int32_t, const ConfigEntry*>& all) {
  // `all` is ordered by line number, so the lines of each directory are ascending and lines[0] is
  // the earliest entry.
  std::map<std::string, std::vector<std::int32_t>> by_dir;
  for (const auto& [line, e] : all) by_dir[SameDirKey(*e)].push_back(line);
  for (const auto& [dir, lines] : by_dir) {
    if (lines.size() < 2) continue;
    std::string which = Format("lines %d", lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      which += Format(i + 1 == lines.size() ? " and %d" : ", %d", lines[i]);
    }
    Problem(r, Format("%s name one directory, %s: a run's import pass hands its mail to the first "
                      "of them that takes it (the later ones find it gated), and the export pass "
                      "writes the mail of all of them into it, which the tosser sends on as the "
                      "one area it knows there; give each entry a directory of its own",
                      which.c_str(), Visible(dir).c_str()));
  }
}

void PrintAliasTable(CheckReport& r, const char* title, const PassView& v) {
  *r.out << "  " << title << ":";
  if (v.aliases.empty()) *r.out << " empty";
  *r.out << "\n";
  for (const AliasEntry& a : v.aliases) {
    *r.out << "    \"" << Visible(a.name) << "\" -> \"" << Visible(a.alias) << "\"\n";
  }
}

}  // namespace

void PrintConfigLines(CheckReport& r, const PassView& imp, const PassView& exp) {
  *r.out << "FIDO.NET " << imp.config << ", " << imp.lines.size() << " lines:\n";
  // The longer walk sets the count, so that lines only one pass got to are still shown.
  const std::size_t n = std::max(imp.lines.size(), exp.lines.size());
  for (std::size_t i = 0; i < n; ++i) {
    const ConfigLine* a = LineAt(imp, i);
    const ConfigLine* b = LineAt(exp, i);
    const bool bad_a = a && a->kind == LineKind::Error;
    const bool bad_b = b && b->kind == LineKind::Error;
    // An error in either pass takes precedence over the value the other pass read. When both
    // refuse the line, the import walk's message is printed, and the line counts as one problem.
    if (bad_a || bad_b) {
      PrintError(r, bad_a ? *a : *b,
                 bad_a && bad_b ? "both passes"
                 : bad_a        ? "import pass"
                                : "export pass");
      continue;
    }
    if (const ConfigLine* l = Shown(a, b)) {
      *r.out << Format("  Line %3d  ", l->number) << l->value << "\n";
      // What a run reads leniently is where a typo hides.
      for (const std::string& typo : LenientReadings(l->text)) Problem(r, typo, "            ");
    }
  }
  // The export walk's complaint is used only when the import walk has none; printing both could
  // count the same missing keyword twice.
  const std::string& required = !imp.required_said.empty() ? imp.required_said : exp.required_said;
  if (!required.empty()) {
    std::string_view rest = required;
    // Each line of the text becomes a problem of its own. "a\nb\n" gives two: the remainder is
    // empty after the second newline, which ends the loop. A last line without a newline leaves
    // through the break.
    while (!rest.empty()) {
      const std::size_t nl = rest.find('\n');
      Problem(r, std::string(rest.substr(0, nl)));
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
  }
}

void PrintAreas(CheckReport& r, const PassView& imp, const PassView& exp) {
  // Keyed by line number, which gives the order of the file. The pointers lead into the entries of
  // `imp` and `exp`, so both views must outlive this map and stay unchanged.
  std::map<std::int32_t, const ConfigEntry*> all;
  std::map<std::int32_t, bool> in_import, in_export;
  for (const ConfigEntry& e : imp.entries) {
    all[e.line] = &e;
    in_import[e.line] = true;
  }
  for (const ConfigEntry& e : exp.entries) {
    // An entry seen by both passes keeps the import walk's copy; only the export flag is added.
    if (!all.contains(e.line)) all[e.line] = &e;
    in_export[e.line] = true;
  }
  *r.out << "\nArea entries:\n";
  if (all.empty()) {
    Problem(r, "FIDO.NET has no MAIL: and no SUB: line: a run moves no mail");
    return;
  }
  int relative = 0;
  for (const auto& [line, e] : all) {
    // Indexing a map with a missing line adds it as false, which is the right answer for a pass
    // that did not take the entry.
    PrintEntry(r, *e, in_import[line], in_export[line], imp, exp, relative);
  }
  PrintSharedDirs(r, all);
  if (relative > 0) {
    Note(r,
         "relative directories are found from the working directory of the run, which "
         "under cron or a board event is not the data directory: start rovane from the "
         "folder they are relative to, or give them absolute");
  }
}

void PrintCharsets(CheckReport& r, const Config& cfg) {
  std::ostream& out = *r.out;
  out << "\nCharacter sets at the end of FIDO.NET:\n";
  // The rest of the section describes conversions to and from the CHARSET: set, so without one it
  // ends here; a lone FIDO_CHARSET: only earns a note.
  if (cfg.Charset.empty()) {
    out << "  none (no CHARSET: line): 8-bit bytes of exported texts become blanks, imported\n"
           "  texts keep their bytes, no CHRS kludge is read or written\n";
    if (!cfg.FidoCharset.empty())
      Note(r, "FIDO_CHARSET: " + cfg.FidoCharset + " does nothing without CHARSET:");
    return;
  }
  const auto known = [](const std::string& set) {
    return CharsetKnown(set) ? "the C library knows it" : "the C library does NOT know it";
  };
  // FIDO_CHARSET: decides what exported mail is written in, and CHARSET: stands in when it is
  // absent. The same choice supplies the name and level shown for the CHRS mark.
  const std::string& written = cfg.FidoCharset.empty() ? cfg.Charset : cfg.FidoCharset;
  out << "  the board's (CHARSET:): " << cfg.Charset << ", " << known(cfg.Charset) << "\n";
  out << "  exported mail: " << written << (cfg.FidoCharset.empty() ? " (no FIDO_CHARSET:)" : "")
      << ", " << known(written) << "; marked ^ACHRS: " << written << " " << CharsetLevel(written)
      << "\n";
  out << "  imported mail: as its CHRS or CHARSET kludge says, without one "
      << (cfg.FidoCharset.empty() ? "kept as it is" : "taken as " + cfg.FidoCharset)
      << "; converted to " << cfg.Charset << "\n";
}

void PrintAliases(CheckReport& r, const PassView& imp, const PassView& exp) {
  *r.out << "\nAlias tables at the end of FIDO.NET:\n";
  PrintAliasTable(r, "import pass (IN_ALIAS:)", imp);
  PrintAliasTable(r, "export pass (OUT_ALIAS:)", exp);
}

}  // namespace rovane::tools
