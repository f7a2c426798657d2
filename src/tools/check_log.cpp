/*
 * Tells where a run would log and in what detail, then tests the path step by step: what kind of
 * thing it is, whether an existing file can be written, and otherwise whether its folder exists
 * and can take a new file. Each test relies on the ones before it, so at most one problem is named
 * per log.
 */
#include "tools/check_log.h"

#include "config/log_settings.h"
#include "platform/access.h"
#include "platform/exists.h"
#include "platform/format.h"
#include "tools/show.h"

namespace rovane::tools {
namespace {

const char* LevelText(int level) {
  switch (level) {
    case kLogErrors: return "warnings and errors";
    case kLogSummary: return "warnings, errors and the run's totals";
    default: return "every line";
  }
}

// "logs/run.log" gives "logs" and "run.log" gives "."; "/run.log" gives "/", as the plain cut
// would leave an empty name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void PrintLog(CheckReport& r, const LogSettings& s) {
  if (s.file.empty()) {
    *r.out << "\nLog: none (no LOGFILE: line; a run's --log FILE gives one)\n";
    return;
  }
  *r.out << "\nLog " << Visible(s.file) << ", " << LevelText(s.level) << "\n";
  if (const std::string kind = NotAFileKind(s.file); !kind.empty()) {
    Problem(r, "a run cannot append to it: it is " + kind);
  } else if (FileExists(s.file)) {
    if (!CanWriteFile(s.file)) Problem(r, "a run cannot append to it: it is not writable");
  } else if (const std::string folder = FolderOf(s.file); !IsDirectory(folder)) {
    Problem(r, "a run cannot create it: its folder " + Visible(folder) + " does not exist");
  } else if (!CanCreateIn(folder)) {
    Problem(r, "a run cannot create it: its folder " + Visible(folder) + " is not writable");
  } else {
    *r.out << "  the first run creates it\n";
  }
  if (s.file[0] != '/') {
    Note(r, "the log is relative to the working directory of the run");
  }
}

}  // namespace rovane::tools
