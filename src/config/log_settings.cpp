/*
 * Scans the whole text of FIDO.NET for the two log keywords and skips every other line. Both entry
 * points share one loop, so a file on disk is first brought into text mode.
 */
#include "config/log_settings.h"

#include <string_view>

#include "config/config_keywords.h"
#include "config/config_text.h"
#include "config/config_values.h"
#include "platform/ascii.h"
#include "platform/file.h"

namespace rovane {

LogSettings ReadLogSettings(const std::string& path) {
  std::string raw;
  if (!ReadWholeFile(path, raw)) return {};
  return LogSettingsOf(ToTextMode(raw));
}

LogSettings LogSettingsOf(const std::string& text) {
  LogSettings s;
  // A private copy with its own position, so the caller's reading does not move.
  ConfigFile file{true, text, 0};
  std::string piece;
  while (NextPiece(file, piece)) {
    const std::string upper = UpperAscii(piece);
    const ConfigKeyword* k = KeywordOf(upper);
    if (!k) continue;
    const KeywordLine l = LineOf(*k, piece, upper);
    if (k->name == "LOGFILE:") {
      // An empty path or a level out of range leaves the earlier setting in force.
      if (std::string f = LogFileValue(l.Value()); !f.empty()) s.file = f;
    } else if (k->name == "LOGLEVEL:") {
      if (auto level = LogLevelValue(l.UpperValue())) s.level = *level;
    }
  }
  return s;
}

}  // namespace rovane
