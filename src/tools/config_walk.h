// FIDO.NET read as one pass of a run reads it, with the gateway's own
// reader (config/config_reader), one line at a time so that what each line
// did is known, and on past a line error, where a run's pass would stop,
// so that every error shows. Nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/config_reading.h"
#include "config/log_settings.h"
#include "core/alias_entry.h"
#include "core/run_state.h"

namespace rovane::tools {

enum class LineKind {
  Ignored,  // a comment, an empty line, the other pass's alias line
  Setting,  // a keyword whose value the reader took
  Entry,    // an area entry this pass handles
  Passed,   // a SUB: line the export pass reads but does not handle
  Error,    // a line the reader refused; `said` holds its message
};

struct ConfigLine {
  std::int32_t number = 0;
  std::string text;  // as written, without its line end
  LineKind kind = LineKind::Ignored;
  std::string value;   // what the reader took, readable (Setting, Entry, Passed)
  std::string said;    // what the reader printed for the line
  bool fatal = false;  // the error ends a run at once (status 255)
};

struct ConfigEntry {
  std::int32_t line = 0;
  std::string area;
  std::string path;  // as configured
  std::uint16_t sub_type = 0;
  std::string sub_name;  // the SUB: line's sub type field as written
  bool sub_is_text = false;
  bool netmail = false;
  bool exported = false;
  std::int16_t host = 0;
  std::int16_t my_node = 0;  // NODE: as it stood at the entry
  std::int16_t fido_zone = 0, fido_net = 0, fido_node = 0;  // FZONE:, FNET:, FNODE: there
};

struct PassView {
  std::string config;  // FIDO.NET's name as the pass looks for it
  bool opened = false;
  std::string open_said;  // the reader's message when it could not open it
  std::vector<ConfigLine> lines;
  std::vector<ConfigEntry> entries;
  std::vector<AliasEntry> aliases;  // the table at the end of the file
  LogSettings log;                  // LOGFILE: and LOGLEVEL: as a run takes them
  std::string required_said;        // CheckRequired's messages, when it refused
  // The line from which a run's pass handles nothing more: a line error, or
  // the first entry when a required keyword is missing; 0: none.
  std::int32_t stops_at = 0;
};

// One pass (export_flag 0 import, 1 export) over <datadir>/FIDO.NET. `r`
// carries the values and the entry the lines fill from pass to pass
// as in a run; its output goes to buffers for the time of the walk.
PassView WalkPass(RunState& rs, ConfigReading& r, const std::string& datadir,
                  std::uint8_t export_flag);

}  // namespace rovane::tools
