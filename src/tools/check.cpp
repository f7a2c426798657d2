#include "tools/check.h"

#include "core/run_state.h"
#include "export/pass_queue.h"
#include "platform/access.h"
#include "platform/any_case.h"
#include "platform/exists.h"
#include "platform/path.h"
#include "platform/working_dir.h"
#include "tools/check_config.h"
#include "tools/check_files.h"
#include "tools/check_log.h"
#include "tools/check_report.h"
#include "tools/check_room.h"
#include "tools/config_walk.h"
#include "tools/show.h"

namespace rovane::tools {
namespace {

// Where relative directories are found from.
std::string ShownWorkingDirectory() {
  const std::string cwd = WorkingDirectory();
  return cwd.empty() ? "(unknown)" : cwd;
}

void PrintStart(CheckReport& r, const std::string& given, const std::string& datadir) {
  *r.out << "rovane --check " << Visible(given) << ": nothing is changed\n"
         << "Data directory " << Visible(datadir) << ", working directory " << ShownWorkingDirectory()
         << "\n";
  if (!IsDirectory(datadir)) {
    Problem(r, "the data directory does not exist");
  } else if (!CanCreateIn(datadir, true)) {
    // As the run itself would be allowed: its effective user and group.
    Problem(r,
            "the data directory cannot be written to: a run can write no packet, no statistics "
            "and cannot take the queue");
  }
  if (datadir.empty() || datadir[0] != '/') {
    Note(r,
         "the data directory is relative to the working directory: under cron or a board "
         "event give it as an absolute path");
  }
  *r.out << "\n";
}

void PrintEnd(CheckReport& r) {
  *r.out << "\n";
  if (r.problems == 0)
    *r.out << "No problems";
  else
    *r.out << r.problems << (r.problems == 1 ? " problem" : " problems");
  *r.out << ", " << r.notes << (r.notes == 1 ? " note.\n" : " notes.\n");
}

}  // namespace

int RunCheck(RunState& rs, const std::string& datapath) {
  CheckReport r;
  r.out = rs.listing.out;
  r.rs = &rs;
  // Found in any case, once, as a run finds it.
  const std::string datadir = ResolveDir(datapath);
  PrintStart(r, datapath, datadir);

  ConfigReading reading;  // one for both passes, as a run reads
  const PassView imp = WalkPass(rs, reading, datadir, 0);
  const PassView exp = WalkPass(rs, reading, datadir, 1);
  const Config& cfg = reading.config;  // as FIDO.NET ends
  if (!imp.opened) {
    *r.out << "FIDO.NET " << imp.config << ":\n";
    Problem(r, imp.open_said.substr(0, imp.open_said.find('\n')));
  } else {
    PrintConfigLines(r, imp, exp);
    PrintAreas(r, imp, exp);
    PrintAliases(r, imp, exp);
    PrintCharsets(r, cfg);
  }
  std::vector<NodeEntry> nodes;
  const bool have_nodes = PrintNodeList(r, datadir, nodes);
  // The queue the export pass deletes at its end: that of the last NODE:,
  // or the work file a stopped export left, which the next run finishes first.
  std::string queue;
  if (cfg.MyNode != 0) {
    const auto found = FindQueue(datadir, cfg.MyNode);
    queue = JoinPath(datadir, found ? found->name : QueueName(cfg.MyNode));
    PrintQueue(r, queue, cfg.MyNode, nodes, have_nodes, imp, exp, found && found->leftover);
  } else *rs.listing.out << "\nQueue: without a NODE: line there is no queue to read\n";
  PrintPackets(r, datadir);
  PrintStatistics(r, datadir);
  PrintPostKeys(r, datadir, cfg.WWIV_Version == 5);
  PrintMsgIdSerials(r, datadir, cfg.FTS_FLAG != 0);
  PrintRoom(r, datadir, queue, imp, exp);
  PrintLog(r, imp.log);
  PrintEnd(r);
  rs.listing.out->flush();
  return r.problems > 0 ? 1 : 0;
}

}  // namespace rovane::tools
