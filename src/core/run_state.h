// The one run state that every operation of a run shares: the traffic
// statistics, the data directory, the folder cache, the node list and the
// run's listing (core/listing.h). What FIDO.NET says is the Config
// (core/config.h), which the reading of it (config/config_reading.h)
// holds and writes; the area entry in work and the message in work are
// the pass's own (core/area_entry.h, import/imported_message.h,
// export/fidoize.h). Every pass and service takes it by reference; every
// test builds a fresh one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/area_entry.h"
#include "core/config.h"
#include "core/listing.h"
#include "core/run_log.h"
#include "formats/area_stats.h"
#include "formats/node_list.h"
#include "platform/folder_cache.h"
#include "platform/format.h"
#include "platform/result.h"

namespace rovane {

struct RunState {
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
