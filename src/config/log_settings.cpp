/*
 * Scans the whole text with the piece reader a pass uses, starting from the default settings and
 * overwriting them as lines match.
 */
#include "config/log_settings.h"

#include <string_view>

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
  ConfigFile file{true, text, 0};
  std::string piece;
  while (NextPiece(file, piece)) {
    const std::string upper = UpperAscii(piece);
    if (upper.starts_with("LOGFILE: ")) {
      // The path comes from the piece as written, upper only matches the keyword. A line with an
      // empty path leaves an earlier one standing.
      if (std::string f = LogFileValue(std::string_view(piece).substr(9)); !f.empty()) s.file = f;
    } else if (upper.starts_with("LOGLEVEL: ")) {
      if (auto level = LogLevelValue(std::string_view(upper).substr(10))) s.level = *level;
    }
  }
  return s;
}

}  // namespace rovane
