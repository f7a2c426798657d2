// The one run state that every operation of a run shares: the values read
// from FIDO.NET, the reading of it, the traffic statistics, and the run's
// listing (core/listing.h). The area entry in work and the message in
// work are the pass's own (core/area_entry.h, import/imported_message.h,
// export/fidoize.h). Every pass and service takes it by reference; every
// test builds a fresh one.
//
// Resets at the start of each pass (Import and Export): LocalNode,
// NumAlias (the Alias table), LineCount, MailDir and Banner. Everything
// else carries over from the first pass into the second.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/alias_entry.h"
#include "core/area_entry.h"
#include "core/listing.h"
#include "core/run_log.h"
#include "formats/area_stats.h"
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
  // 0: nothing is synced (SYNC: N). The one home of the setting; the
  // configuration reader hands it to the platform (platform/sync.h) after
  // each line it reads, before the pass does any work.
  std::uint8_t SYNC_FLAG = 1;

  // Configuration reading state.
  std::uint8_t export_flag = 0;  // 0 import pass, 1 export pass
  ConfigFile config_file;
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

  // The area entry the reader fills as it reads the lines: a SUB: line
  // sets all of it, MAIL: all but the host. It carries over from line to
  // line and from pass to pass; NextEnt hands out a copy, which the pass
  // holds.
  AreaEntry next_entry;

  // Traffic statistics.
  std::vector<AreaStats> Ldata;  // Log_Count is Ldata.size()
  std::uint32_t Ltime = 0;
  std::uint8_t Log_Update = 0;
  // ROVANE.DAT exists but could not be read: SaveStatistics leaves it as it is
  // rather than replace its counts with this run's alone.
  bool Log_Unreadable = false;

  // Paths and tables.
  std::string wwivpath;
  // Folder listings and resolved area directories, shared by the passes.
  FolderCache folders;
  std::vector<NodeEntry> Nodes;  // node list of the export pass, by node number

  // Where the run's lines go, what it has said, whether it failed.
  Listing listing;
};

inline std::size_t NumAlias(const RunState& rs) { return rs.Alias.size(); }

inline void MarkFailed(RunState& rs) { MarkFailed(rs.listing); }

// A fatal condition: its message is printed already; `main` ends the
// process with `status`.
struct Fatal {
  int status;
};

// Prints (in a quiet run too, and to the log), then throws Fatal{status}:
// the one way a run ends early, caught once, in the driver. The second
// form is for a run whose end has been said already.
[[noreturn]] void Die(RunState& rs, int status, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void Die(RunState& rs, int status);

// The listing's functions (core/listing.h) for the run state's listing,
// as the passes call them.
void Say(RunState& rs, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void SaySummary(RunState& rs, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Warn(RunState& rs, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Caution(RunState& rs, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline void Tell(RunState& rs, Severity severity, const std::string& text) {
  Tell(rs.listing, severity, text);
}
inline void Reason(RunState& rs, const std::string& what, int errnum) {
  Reason(rs.listing, what, errnum);
}
inline void Reason(RunState& rs, const std::string& what, const Error& error) {
  Reason(rs.listing, what, error);
}
inline void Reason(RunState& rs, const Error& error) { Reason(rs.listing, error); }
inline Status OpenRunLog(RunState& rs, const std::string& path, int level) {
  return OpenRunLog(rs.listing, path, level);
}
inline void LogText(RunState& rs, int level, std::string_view text,
                    Severity severity = Severity::Info) {
  LogText(rs.listing, level, text, severity);
}
inline void FlushRunLog(RunState& rs) { FlushRunLog(rs.listing); }
inline void CloseRunLog(RunState& rs) { CloseRunLog(rs.listing); }

}  // namespace rovane
