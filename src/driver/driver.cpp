#include "driver/driver.h"

#include <new>

#include "config/log_settings.h"
#include "driver/command_line.h"
#include "export/export.h"
#include "formats/date.h"
#include "import/import.h"
#include "platform/any_case.h"
#include "platform/clock.h"
#include "platform/dir_handle.h"
#include "platform/dir_lock.h"
#include "platform/out_stream.h"
#include "stats/stats.h"

namespace rovane {
namespace {

const char* ModeLine(Mode m) {
  switch (m) {
    case Mode::ImportExport: return "Running Import then Export\n";
    case Mode::ExportImport: return "Running Export then Import\n";
    case Mode::ImportOnly: return "Running Import only\n";
    case Mode::ExportOnly: return "Running Export only\n";
    case Mode::Usage: break;
  }
  return "";
}

// One run per data directory, from before the statistics are loaded until
// they are saved. A run that finds it held waits, then gives up having
// touched nothing.
void TakeLock(RunState& rs, const std::string& datadir, DirLock& lock) {
  // A run that waits has its first lines in the log before the other
  // run's next ones.
  FlushRunLog(rs);
  const Expected<LockResult> taken = lock.Take(datadir, LockWaitSeconds());
  if (!taken) {
    Reason(rs, taken.error());
    Die(rs, 255, "Can't lock %s\n", datadir.c_str());
  }
  switch (*taken) {
    case LockResult::Taken:
    case LockResult::NoDirectory:  // nothing to guard: the pass says what is missing
      return;
    case LockResult::Busy:
      Die(rs, kStatusLocked, "Another run of rovane holds %s, nothing was done\n", datadir.c_str());
  }
}

void RunPasses(RunState& rs, ConfigReading& reading, Mode mode,
               const std::vector<std::string>& args) {
  const bool import_first = mode != Mode::ExportImport;
  const bool do_import = mode != Mode::ExportOnly;
  const bool do_export = mode != Mode::ImportOnly;
  if (import_first && do_import) Import(rs, reading, args);
  if (do_export) Export(rs, reading, args);
  if (!import_first && do_import) Import(rs, reading, args);
}

// The log of this run, opened before the banner so that it holds the whole
// run: --log wins over FIDO.NET's LOGFILE:, whose LOGLEVEL: counts either
// way. An error when it could not be opened.
Status StartLog(RunState& rs, const std::string& datadir, const RunOptions& opts) {
  LogSettings s;
  if (!datadir.empty()) s = ReadLogSettings(DataFile(datadir, "FIDO.NET"));
  if (!opts.log_file.empty()) s.file = opts.log_file;
  if (s.file.empty()) return {};
  return OpenRunLog(rs, s.file, s.level);
}

// What was wrong, naming the word, then the usage line.
void SayUsage(RunState& rs, const std::vector<std::string>& args, const std::string& wrong) {
  const char* p = args.empty() ? "rovane" : args[0].c_str();
  Tell(rs, Severity::Error, wrong.empty() ? WrongRunWords(args) : wrong);
  Warn(rs, "Usage: %s [--quiet] [--log FILE] <DATAPATH> [/WF | /FW | /W | /F]. See %s --help\n", p,
       p);
}

// A directory whose listing could not be read: what was to be done with
// it may be done only in part (a lookup, a clean-up), so the run is not
// a success.
void NameUnreadDirs(Listing& l) {
  for (const Error& d : TakeUnreadDirs()) {
    Warn(l, "Can't read directory %s\n", d.file.c_str());
    Reason(l, d);
    MarkFailed(l);
  }
}

// The end of a run that ran out of memory: while the buffers were being
// reserved, or later.
int OutOfMemory(RunState& rs, bool allocated) {
  if (allocated) {
    Warn(rs, "Error, not enough memory\n");
    return 255;
  }
  Free(rs);
  Warn(rs, "Can't allocate Memory");
  rs.listing.out->flush();
  NameUnreadDirs(rs.listing);
  return 255;
}

int RunFrom(RunState& rs, Mode mode, std::vector<std::string>& args, std::uint32_t start,
            const Status& log, const std::string& wrong) {
  SaySummary(rs, "ROVANE! Version %s\n", kVersion);
  SaySummary(rs, "%s\n", (CalendarText(start) + "\n").c_str());
  if (!log) {
    Warn(rs, "Can't open log file %s\n", rs.listing.log.path.c_str());
    Reason(rs, log.error());
    MarkFailed(rs);
  }
  TakeUnreadDirs();  // what an earlier run in this process left
  // The one catch of a run: Die's end, and memory running out.
  bool allocated = false;
  try {
    Alloc(rs);
    allocated = true;
    if (mode == Mode::Usage) {
      SayUsage(rs, args, wrong);
      Free(rs);
      return 1;
    }
    SaySummary(rs, "%s", ModeLine(mode));
    DirLock lock;
    TakeLock(rs, args[1], lock);
    // One reading of FIDO.NET for both passes: what its lines set carries
    // over from the one to the other, as it always has, and the report
    // goes by what it says at the end.
    ConfigReading reading;
    LoadStatistics(rs, args[1]);
    RunPasses(rs, reading, mode, args);
    SaveStatistics(rs, reading.config, args[1]);
    NameUnreadDirs(rs.listing);
    lock.Release();
    Free(rs);
    const std::uint32_t end = Now();
    SaySummary(rs, "Total time: %ld Seconds\n",
               static_cast<long>(static_cast<std::int32_t>(end - start)));
    return rs.listing.failed ? 1 : 0;
  } catch (const Fatal& f) {
    NameUnreadDirs(rs.listing);  // maybe why it failed: a folder not found for want of its listing
    return f.status;
  } catch (const std::bad_alloc&) {
    return OutOfMemory(rs, allocated);
  }
}

// The run's last words, and its status: the listing is the sysop's record
// of the run, so one that did not reach its file (a full disk) is a
// failure, though the mail moved. It is said on standard error, and in the
// log while that can still be written.
int EndListing(Listing& l, const std::string& program, int status) {
  if (!l.out->flush()) {
    Reason(l, "standard output", OutputFailure(*l.out));
    const std::string said = program + ": the listing could not be written\n";
    *l.err << said;
    l.err->flush();
    LogText(l, kLogErrors, said, Severity::Error);
    MarkFailed(l);
  }
  if (status == 0 && l.failed) status = 1;
  // A log without this line is of a run that was stopped.
  LogText(l, kLogErrors, Format("rovane ended with status %d\n", status));
  CloseRunLog(l);
  // A log that could not be written is a failure of its own.
  if (status == 0 && l.failed) status = 1;
  l.out->flush();
  return status;
}

}  // namespace

void Alloc(RunState& rs) { rs.wwivpath.reserve(80); }

void Free(RunState& rs) { std::string().swap(rs.wwivpath); }

int RunMain(RunState& rs, const std::vector<std::string>& raw_args, const RunOptions& opts,
            const std::string& wrong) {
  const std::uint32_t start = Now();
  if (opts.quiet) rs.listing.quiet = true;
  const Mode mode = ModeOf(raw_args);
  // The data directory is found in any case, once, for every file in it.
  std::vector<std::string> args = raw_args;
  if (mode != Mode::Usage) args[1] = ResolveDir(args[1]);
  const Status log = StartLog(rs, mode != Mode::Usage ? args[1] : std::string(), opts);
  const int status = RunFrom(rs, mode, args, start, log, wrong);
  return EndListing(rs.listing, raw_args.empty() ? std::string("rovane") : raw_args[0], status);
}

}  // namespace rovane
