// LOGFILE: and LOGLEVEL: name the run's log. Unlike the other keywords
// they count for the whole run, wherever they stand in FIDO.NET (the last
// of each wins): the driver takes them in one quick read before the run
// prints anything, so that the log gets the banner and an error of the
// first pass's reading as well. Each pass's reader then checks the lines
// like any other and ignores their values.
#pragma once

#include <string>

#include "core/run_log.h"

namespace rovane {

struct LogSettings {
  std::string file;  // empty: no log
  int level = kLogEvery;
};

// The settings of the FIDO.NET at `path`; none when it cannot be read (the
// pass then says so). A line of a wrong form is passed over here; the
// pass's reader reports it.
LogSettings ReadLogSettings(const std::string& path);
// The same of FIDO.NET's `text` as a pass has read it (in text mode), for a
// reader that holds it already.
LogSettings LogSettingsOf(const std::string& text);

}  // namespace rovane
