// The one run state that every operation of a run shares: the values read
// from FIDO.NET, the area entry in hand, the fields of the message in work,
// the traffic statistics, and where the listing goes. Every pass and
// service takes it by reference; every test builds a fresh one.
//
// Resets at the start of each pass (Import and Export): LocalNode,
// NumAlias (the Alias table), LineCount, MailDir and Banner. Everything
// else carries over from the first pass into the second.
#pragma once

#include <cstdint>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/alias_entry.h"
#include "core/run_log.h"
#include "formats/area_stats.h"
#include "formats/net_header.h"
#include "formats/node_list.h"
#include "platform/format.h"
#include "platform/fs.h"
#include "platform/result.h"

namespace rovane {

// FIDO.NET as the configuration reader sees it: read whole at open, with
// the text-mode rules applied (CR dropped, byte 26 ends the file).
struct ConfigFile {
  bool open = false;
  std::string text;
  std::size_t pos = 0;
  // A pass's reading (StartConfigPass), not a bare OpenConfig: the reader
  // still checks the required keywords, at the first entry or at the end
  // of a file without one.
  bool check_required = false;
  // A pass's reading warns of a line it reads only in part (a number
  // followed by other text); --check, which names those lines itself, not.
  bool warn_lenient = false;
};

struct RunState {
  // Configuration values (FIDO.NET).
  std::int16_t MyNode = 0;
  std::int16_t LocalNode = 0;
  std::int16_t FidoZone = 0;
  std::int16_t FidoNet = 0;
  std::int16_t FidoNode = 0;
  std::int16_t CNode = 0;
  std::string NetString;          // at most 10 characters
  std::int16_t NETID_FLAG = 2;    // 0 OFF, 1 TOP, 2 BOTTOM
  std::string Banner;             // appended to every imported message
  std::vector<AliasEntry> Alias;  // NumAlias is Alias.size()
  std::int16_t WWIV_Version = 4;  // the board's WWIV: 4, or 5 (type 26 posts)
  std::uint8_t FTS_FLAG = 0;      // 1: MSGID, PID, tear and origin lines on export
  // 1 (REALNAMES: Y): exported mail goes out under its sender's name from
  // the sender line, not "N<node> U<user>" with a "Name:" line.
  std::uint8_t REALNAMES_FLAG = 0;
  // The board's character set (CHARSET:) and the one exported texts are
  // written in (FIDO_CHARSET:), as FidoNet names them; empty when not
  // set. Without a board set texts pass as they always have.
  std::string Charset;
  std::string FidoCharset;
  std::uint8_t SYNC_FLAG = 1;     // 0: nothing is synced (SYNC: N), see platform/sync.h

  // Configuration reading state.
  std::uint8_t export_flag = 0;  // 0 import pass, 1 export pass
  ConfigFile Net;
  std::string ConfigPath;  // FIDO.NET as the pass found it, for the messages that name it
  std::int32_t LineCount = 0;
  std::string MailDir;
  // This pass's reading of FIDO.NET stopped early (a line error or a
  // required keyword missing): the export pass then keeps its queue.
  bool ConfigStopped = false;
  std::int32_t ConfigStopLine = 0;  // where it stopped; 0: at the end of the file
  std::uint8_t ConfigSeen = 0;  // which required keywords this pass has read (config reader)
  // The subs of the SUB: lines this pass reads past (the export pass, not
  // flagged Y), as a type 3 post names them (the number; text subs not)
  // and as a type 26 post does (the field in upper case): what goes with
  // the queue for that reason is told from what no line names.
  std::vector<std::uint16_t> UnflaggedSubTypes;
  std::vector<std::string> UnflaggedSubNames;

  // Current area entry.
  std::string area;   // at most 39 characters; "Mail" for netmail
  std::string Path;   // the area's directory as configured (upper case)
  std::uint16_t sub_type = 0;  // 0 for the netmail entry and for a text sub type
  std::string sub_name;        // a SUB: line's sub type field as written ("12", "GENCHAT")
  bool sub_is_text = false;    // the sub type is a WWIV 5 text, not a number
  std::int16_t host_system = 0;
  std::uint8_t bd_flag = 0;

  // Message in work.
  NetHeader header;
  std::string MBuf;  // converted text, either direction
  std::int32_t MLength = 0;
  std::string tname;
  std::int16_t destNode = 0, destNet = 0, ToPoint = 0, DUZOduze = 0;
  std::int16_t Zone = 0, FNet = 0, FNode = 0, Point = 0;
  std::uint32_t timep = 0;  // clock reading for the message's header date
  std::int32_t list_len = 0;
  // Import: byte 0x8D is a character of the message's set, not a soft CR.
  bool SoftCrIsText = false;
  // Character sets that messages named and the library does not know,
  // each named once per run.
  std::set<std::string> unknown_charsets;

  // Traffic statistics.
  std::vector<AreaStats> Ldata;  // Log_Count is Ldata.size()
  std::uint32_t Ltime = 0;
  std::uint8_t Log_Update = 0;
  // ROVANE.DAT exists but could not be read: Save_Log leaves it as it is
  // rather than replace its counts with this run's alone.
  bool Log_Unreadable = false;

  // Paths and tables.
  std::string wwivpath;
  // Folder listings and resolved area directories, shared by the passes.
  FolderCache folders;
  std::vector<NodeEntry> Stats;  // node list of the export pass, by node number

  // Where the listing and every message go, and whether a non-fatal error
  // happened (the run then ends with status 1).
  std::ostream* out = &std::cout;
  // Where the system's reason for a failure goes, beside its message on
  // `out`, so the listing keeps its form.
  std::ostream* err = &std::cerr;
  bool failed = false;
  // --quiet: `out` gets only warnings and errors (Warn, Die); a clean run
  // prints nothing.
  bool quiet = false;
  // The log file, when the run has one (LOGFILE:, --log).
  RunLog log;
  // What Caution and Tell have said in this run: each is said once, though
  // both passes read FIDO.NET.
  std::set<std::string> said_once;
};

inline std::size_t NumAlias(const RunState& rs) { return rs.Alias.size(); }

// The netmail entry (MAIL:) is in hand; a sub type 0 SUB: line counts as
// one too, a text sub type does not.
inline bool IsNetmailEntry(const RunState& rs) { return rs.sub_type == 0 && !rs.sub_is_text; }

// A fatal condition: its message is printed already; `main` ends the
// process with `status`.
struct Fatal {
  int status;
};

// Prints a printf-style text to the run's output (not in a quiet run) and
// its log.
void Say(RunState& rs, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The same for a line of the run's frame or totals (banner, start time,
// mode, a pass's and an area's heading, an area's count, the total time):
// a log at level 2 keeps these beside the errors.
void SaySummary(RunState& rs, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Prints an error that the run goes on after. It reads like any other
// listing line; a quiet run keeps these and drops the rest.
void Warn(RunState& rs, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The same for a warning (W in the log), said once per run: a text said
// before in this run is not said again.
void Caution(RunState& rs, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Writes "rovane: <text>" and a line end to the run's error stream and its
// log, once per run like Caution: what went wrong, where, and what to do,
// beside the listing's own line. Standard output is flushed first, so that
// a mail of both reads in the order things happened.
void Tell(RunState& rs, Severity severity, const std::string& text);
// Prints (in a quiet run too, and to the log), then throws Fatal{status}:
// the one way a run ends early, caught once, in the driver. The second
// form is for a run whose end has been said already.
[[noreturn]] void Die(RunState& rs, int status, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void Die(RunState& rs, int status);
// Writes "rovane: <what>: <strerror(errnum)>" to the run's error stream
// and its log; nothing when errnum is 0 (a damaged file has no system
// reason: its caller says what is wrong). The last form names the error's
// own file; the others are for a message that names another (the queue
// under its work name for a failure on one of its descriptors).
void Reason(RunState& rs, const std::string& what, int errnum);
void Reason(RunState& rs, const std::string& what, const Error& error);
void Reason(RunState& rs, const Error& error);

// The run's log (core/run_log.h) as the run writes it. A log that cannot
// be written is said once on standard output, never in the log itself, and
// then left alone; the run ends with 1.
// Opens `path` for appending, before anything is printed; a failure the
// caller says once the banner is out (the run goes on without a log).
Status OpenRunLog(RunState& rs, const std::string& path, int level);
void LogText(RunState& rs, int level, std::string_view text, Severity severity = Severity::Info);
// Writes the ended lines gathered so far, before the run waits (for the
// lock), so that the log holds them in the order they happened.
void FlushRunLog(RunState& rs);
// Writes what is left and closes the file.
void CloseRunLog(RunState& rs);

}  // namespace rovane
