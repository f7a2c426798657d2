// The reading of FIDO.NET: the reader's own state, which the mail run (or
// --check) owns and hands to the reader, and the Config its lines write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/area_entry.h"
#include "core/config.h"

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

struct ConfigReading {
  // What the lines read so far say; only the reader writes it.
  Config config;
  std::uint8_t export_flag = 0;  // 0 import pass, 1 export pass
  ConfigFile config_file;
  std::string ConfigPath;  // FIDO.NET as the pass found it, for the messages that name it
  std::int32_t LineCount = 0;
  std::string MailDir;
  // This pass's reading of FIDO.NET stopped early (a line error or a
  // required keyword missing): the export pass then keeps its queue.
  bool ConfigStopped = false;
  std::int32_t ConfigStopLine = 0;  // where it stopped; 0: at the end of the file
  std::uint8_t ConfigSeen = 0;      // which required keywords this pass has read
  // The subs of the SUB: lines this pass reads past (the export pass, not
  // flagged Y), as a type 3 post names them (the number; text subs not)
  // and as a type 26 post does (the field in upper case): what goes with
  // the queue for that reason is told from what no line names.
  std::vector<std::uint16_t> UnflaggedSubTypes;
  std::vector<std::string> UnflaggedSubNames;
  // The area entry the lines fill: a SUB: line sets all of it, MAIL: all
  // but the host. It carries over from line to line, and from pass to
  // pass where one reading serves both (the mail run's); NextEnt hands out
  // a copy, which the pass holds.
  AreaEntry next_entry;
};

}  // namespace rovane
