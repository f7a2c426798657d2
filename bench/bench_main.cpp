// Whole runs of the gateway binary next to what they are measured against,
// each on a fresh copy of a generated setup (copying and syncing are not
// timed), in turns: gateway, yardstick, gateway, yardstick ...
//
//   import   rovane data /W over a base that crashmail tossed, against
//            crashmail's TOSS of the same packets and `cp -r` of the base
//            with a file of the packet's size; and large mail (20 to
//            27 KB) against crashmail and `cp -r` of the base
//   export   rovane data /F at 10, 100 and 500 sub entries, against
//            `cp -r` of the stored messages that run wrote; and a board's
//            usual small run, about 200 messages over 20 areas
//
// The gateway runs as shipped (every step synced) and with SYNC: N; each
// peer as it is and followed by `sync -f` of what it wrote.
//
// Each setup is run once untimed first, to check that the gateway moves
// every message it should and to learn what it writes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "export_setup.h"
#include "formats/net_file.h"
#include "import_setup.h"
#include "platform/file.h"
#include "process.h"
#include "setup_files.h"
#include "tosser.h"

namespace fs = std::filesystem;

namespace rovane::bench {
namespace {

// The short form's setups; the full one imports 5,000, 20,000 and 40,000
// and exports 20,000.
constexpr int kShortMessages = 10000;
// A board's usual run, in both forms: 250 tossed, 200 to import over 20
// areas, where the fixed cost of a run shows.
constexpr int kSmallMessages = 250;
// Large mail, in both forms: 2,000 messages of 20 to 27 KB.
constexpr int kLargeMessages = 2000;
constexpr int kEntries[] = {10, 100, 500};
// A board's usual run: about 200 messages written into 20 areas (one
// queued in ten belongs to a sub the gateway does not carry), timed more
// often, its figures being small.
constexpr int kSmallQueued = 220;
constexpr int kSmallAreas = 20;
constexpr int kSmallRuns = 9;

struct Options {
  bool full = false;
  int runs = 0;  // 0: the form's own count
  bool import = true;
  bool exports = true;
  int messages = 0;  // 0: the form's own sizes
  int entries = 0;   // 0: 10, 100 and 500
};

struct Bench {
  Options opt;
  std::string root;     // every file of the run, removed at the end
  std::string gateway;  // the binary timed
  bool crashmail = false;
  int runs = 3;
};

// One row of a table: a command's runs.
struct Row {
  std::string label;
  std::vector<Timing> runs;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename Field>
double MedianOf(const Row& r, Field f) {
  std::vector<double> v;
  for (const Timing& t : r.runs) v.push_back(f(t));
  return Median(v);
}

double Wall(const Row& r) { return MedianOf(r, [](const Timing& t) { return t.wall; }); }

// Run i of `a` over run i of `b`: the pairs ran back to back, so the ratio
// holds when the machine's speed drifts during the benchmark.
double Ratio(const Row& a, const Row& b) {
  std::vector<double> v;
  for (std::size_t i = 0; i < a.runs.size() && i < b.runs.size(); ++i)
    if (b.runs[i].wall > 0) v.push_back(a.runs[i].wall / b.runs[i].wall);
  return Median(v);
}

void PrintRow(const Row& r, int per) {
  const double wall = Wall(r);
  std::printf("  %-44s %8.3f %8.3f %8.3f %8.1f %8.1f\n", r.label.c_str(), wall,
              MedianOf(r, [](const Timing& t) { return t.user; }),
              MedianOf(r, [](const Timing& t) { return t.sys; }), wall / per * 1e6,
              MedianOf(r, [](const Timing& t) { return t.peak_mb; }));
}

void PrintHead() {
  std::printf("  %-44s %8s %8s %8s %8s %8s\n", "", "wall s", "user s", "sys s", "us/msg",
              "peak MB");
}

void PrintRatio(const char* what, double ratio, const char* goal) {
  std::printf("  ratio %-38s %8.2f%s\n", what, ratio, goal);
}

void Remove(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) throw std::runtime_error("cannot remove " + path + ": " + ec.message());
}

// After a synced run: on a disk mounted with online discard, its journal
// commits leave the disk trimming the blocks it freed for a while after it
// ended, and whatever runs next would wait for that.
void Settle() {
  SyncDisks();
  std::this_thread::sleep_for(std::chrono::seconds(2));
}

// <to>/<sub> for each of `subs`, copied anew from <from>, and on disk.
void FreshCopy(const std::string& from, const std::string& to, const std::vector<std::string>& subs) {
  Remove(to);
  MakeDirs(to);
  for (const std::string& s : subs) fs::copy(from + "/" + s, to + "/" + s, fs::copy_options::recursive);
  SyncDisks();
}

Timing Expect(const Timing& t, const std::string& what) {
  if (t.status != 0) throw std::runtime_error(what + " ended with status " + std::to_string(t.status));
  return t;
}

Timing RunGateway(const Bench& b, const std::string& work, const char* mode) {
  return Expect(RunTimed({b.gateway, "data", mode}, work), "rovane data " + std::string(mode));
}

// `argv`, then `sync -f` of `path` (syncfs of the file system that holds
// it), as one timed command: what was written is on the disk when it ends.
std::vector<std::string> ThenSync(const std::vector<std::string>& argv, const std::string& path) {
  std::vector<std::string> sh = {"sh", "-c", "p=$1; shift; \"$@\" && exec sync -f \"$p\"", "sh", path};
  sh.insert(sh.end(), argv.begin(), argv.end());
  return sh;
}

// `cp -r` of `sources` into a new folder `to`; with `durable`, followed by
// `sync -f` of it.
Timing TimeCopy(const std::vector<std::string>& sources, const std::string& to, bool durable) {
  Remove(to);
  MakeDirs(to);
  SyncDisks();
  std::vector<std::string> argv = {"cp", "-r"};
  argv.insert(argv.end(), sources.begin(), sources.end());
  argv.push_back(to);
  const Timing t = Expect(RunTimed(durable ? ThenSync(argv, to) : argv, "."), "cp -r");
  if (durable) Settle();
  return t;
}

// Messages in a packet file, read as the gateway reads one.
int CountPacketRecords(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw std::runtime_error("no packet " + path);
  int records = 0;
  NetFileReader reader(bytes);
  for (NetFrame f; reader.Next(f) && f.cut != NetCut::Header;) ++records;
  return records;
}

int CountFiles(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) ++n;
  return n;
}

// A folder of run `r` of a case. Every run works in folders of its own, and
// they are all removed only after the case: removing one run's files
// before the next is timed would put the freeing of their blocks (a
// discard on each, where the disk is mounted so) into that run's figure.
std::string RunDir(const Bench& b, const char* what, int r) {
  return b.root + "/" + what + "-" + std::to_string(r);
}

// Removes the folders of every run of a case.
void RemoveRuns(const Bench& b, std::initializer_list<const char*> whats, int runs) {
  for (const char* what : whats)
    for (int r = -1; r < runs; ++r) Remove(RunDir(b, what, r));
}

// crashmail's TOSS of the setup's packets, on a new node each time; with
// `durable`, followed by `sync -f` of its message base.
Timing TimeToss(const Bench& b, const std::string& setup, int r, bool durable) {
  const std::string home = RunDir(b, durable ? "tosser-sync" : "tosser", r);
  const peer::CrashmailNode node = MakeTosserNode(home, Site{});
  for (const auto& e : fs::directory_iterator(setup + "/packets"))
    fs::copy_file(e.path(), node.inbound() + "/" + e.path().filename().string());
  node.PrepareRun();
  SyncDisks();
  const std::vector<std::string> toss = node.Command("TOSS");
  const Timing t = Expect(RunTimed(durable ? ThenSync(toss, home + "/fido") : toss, home),
                          "crashmail TOSS");
  CheckToss(node);
  if (durable) Settle();
  return t;
}

// The setup again, with `SYNC: N` in its FIDO.NET: the gateway without its
// syncs, as it ran before it had them.
std::string WithoutSyncs(const std::string& setup) {
  const std::string fast = setup + "-nosync";
  FreshCopy(setup, fast, {"data", "fido"});
  std::string config;
  if (!ReadWholeFile(fast + "/data/FIDO.NET", config)) throw std::runtime_error("no FIDO.NET in " + fast);
  WriteBytes(fast + "/data/FIDO.NET", "SYNC: N\r\n" + config);
  return fast;
}

// The gateway's run of `mode` over the setup (its default, every step
// synced) and over the same with SYNC: N.
struct GatewayRows {
  Row durable, fast;
};

void TimeGateway(const Bench& b, const std::string& setup, const std::string& fast, const char* mode,
                 int r, GatewayRows& rows) {
  FreshCopy(fast, RunDir(b, "fast", r), {"data", "fido"});
  rows.fast.runs.push_back(RunGateway(b, RunDir(b, "fast", r), mode));
  FreshCopy(setup, RunDir(b, "work", r), {"data", "fido"});
  rows.durable.runs.push_back(RunGateway(b, RunDir(b, "work", r), mode));
  Settle();
}

// Each run of both setups once, untimed, to check what it writes.
void CheckImport(const Bench& b, const std::string& setup, int expected) {
  const std::string work = RunDir(b, "work", -1);
  FreshCopy(setup, work, {"data", "fido"});
  RunGateway(b, work, "/W");
  if (CountPacketRecords(work + "/data/P1.NET") != expected)
    throw std::runtime_error("the import of " + setup + " did not take every message");
}

// `sizes` other than the default: large mail.
void ImportCase(const Bench& b, int messages, TextSizes sizes = {}) {
  const bool large = sizes.least != TextSizes{}.least;
  const std::string setup = b.root + "/import-" + std::to_string(messages);
  const ImportSummary sum = MakeImportSetup(setup, messages, b.crashmail, sizes);
  const std::string fast = WithoutSyncs(setup);
  CheckImport(b, fast, sum.expected);
  CheckImport(b, setup, sum.expected);
  const std::string packet = b.root + "/packet-sized";
  WriteBytes(packet, std::string(static_cast<std::size_t>(
                                     fs::file_size(RunDir(b, "work", -1) + "/data/P1.NET")),
                                 'x'));

  GatewayRows gw{{"rovane data /W", {}}, {"rovane data /W, SYNC: N", {}}};
  Row toss{"crashmail TOSS of the same packets", {}};
  Row toss_sync{"crashmail TOSS, then sync -f", {}};
  Row cp{large ? "cp -r of the base" : "cp -r of the base and a packet-sized file", {}};
  Row cp_sync{"the same cp -r, then sync -f", {}};
  std::vector<std::string> copied = {setup + "/fido"};
  if (!large) copied.push_back(packet);
  for (int r = 0; r < b.runs; ++r) {
    TimeGateway(b, setup, fast, "/W", r, gw);
    if (b.crashmail) {
      toss.runs.push_back(TimeToss(b, setup, r, false));
      toss_sync.runs.push_back(TimeToss(b, setup, r, true));
    }
    cp.runs.push_back(TimeCopy(copied, RunDir(b, "copy", r), false));
    cp_sync.runs.push_back(TimeCopy(copied, RunDir(b, "copy-sync", r), true));
  }
  RemoveRuns(b, {"work", "fast", "tosser", "tosser-sync", "copy", "copy-sync"}, b.runs);
  std::printf("\nimport, %d messages%s in %d areas (%d to import), %s\n", messages,
              large ? " of 20 to 27 KB" : "", 21, sum.expected,
              sum.tossed ? "tossed by crashmail" : "written as crashmail writes them");
  PrintHead();
  for (const Row* row : {&gw.durable, &gw.fast}) PrintRow(*row, messages);
  if (b.crashmail)
    for (const Row* row : {&toss, &toss_sync}) PrintRow(*row, messages);
  for (const Row* row : {&cp, &cp_sync}) PrintRow(*row, messages);
  if (b.crashmail) {
    PrintRatio("synced to crashmail TOSS, then sync", Ratio(gw.durable, toss_sync), "   (goal <= 0.9)");
    PrintRatio("SYNC: N to crashmail TOSS", Ratio(gw.fast, toss), "   (goal <= 1.0)");
  }
  PrintRatio("synced to cp -r, then sync", Ratio(gw.durable, cp_sync),
             large ? "   (goal <= 1.5)" : "");
  PrintRatio("SYNC: N to cp -r", Ratio(gw.fast, cp), large ? "   (goal <= 1.5)" : "");
  std::fflush(stdout);
  Remove(setup);
  Remove(fast);
}

void ExportCase(const Bench& b, int messages, int entries, int runs = 0,
                const char* goal = "   (goal <= 1.1)") {
  runs = runs > 0 ? runs : b.runs;
  const std::string setup = b.root + "/export-" + std::to_string(entries);
  const std::string work = RunDir(b, "work", -1);
  const std::string written = b.root + "/written";
  const ExportSummary sum = MakeExportSetup(setup, messages, entries);
  const std::string fast = WithoutSyncs(setup);
  for (const std::string& s : {fast, setup}) {
    FreshCopy(s, work, {"data", "fido"});
    RunGateway(b, work, "/F");
    if (CountFiles(work + "/fido") != sum.expected)
      throw std::runtime_error("the export of " + s + " did not write every message");
  }
  Remove(written);
  fs::rename(work + "/fido", written);

  GatewayRows gw{{"rovane data /F", {}}, {"rovane data /F, SYNC: N", {}}};
  Row cp{"cp -r of what it wrote", {}};
  Row cp_sync{"the same cp -r, then sync -f", {}};
  for (int r = 0; r < runs; ++r) {
    TimeGateway(b, setup, fast, "/F", r, gw);
    cp.runs.push_back(TimeCopy({written}, RunDir(b, "copy", r), false));
    cp_sync.runs.push_back(TimeCopy({written}, RunDir(b, "copy-sync", r), true));
  }
  RemoveRuns(b, {"work", "fast", "copy", "copy-sync"}, runs);
  std::printf("\nexport, %d queued messages, %d sub entries (%d written)%s\n", messages, entries,
              sum.expected, runs != b.runs ? (", median of " + std::to_string(runs)).c_str() : "");
  PrintHead();
  for (const Row* row : {&gw.durable, &gw.fast, &cp, &cp_sync}) PrintRow(*row, messages);
  PrintRatio("synced to cp -r, then sync", Ratio(gw.durable, cp_sync), goal);
  PrintRatio("SYNC: N to cp -r", Ratio(gw.fast, cp), "   (goal <= 0.95)");
  std::fflush(stdout);
  Remove(setup);
  Remove(fast);
}

// The fixed cost of a sub entry (resolving its directory, scanning it for
// the highest number, its listing lines), apart from the messages: the same
// small queue exported at the fewest and at the most entries, many runs,
// so that the difference is not lost in the noise of writing thousands of
// files. The same messages are written in both; only the number of
// directories they go to differs.
void EntryCost(const Bench& b) {
  constexpr int kMessages = 1000;
  const int runs = std::max(b.runs, 9);
  const int counts[2] = {kEntries[0], kEntries[std::size(kEntries) - 1]};
  std::string setups[2];
  for (int i = 0; i < 2; ++i) {
    setups[i] = b.root + "/entries-" + std::to_string(counts[i]);
    MakeExportSetup(setups[i], kMessages, counts[i]);
  }
  // The two counts in turns, and the median of the differences of the
  // pairs, so that a drift of the machine's speed is not taken for a cost.
  std::vector<double> differences;
  for (int r = 0; r < runs; ++r) {
    double wall[2];
    for (int i = 0; i < 2; ++i) {
      const std::string work = RunDir(b, i == 0 ? "few" : "many", r);
      FreshCopy(setups[i], work, {"data", "fido"});
      wall[i] = RunGateway(b, work, "/F").wall;
    }
    differences.push_back(wall[1] - wall[0]);
  }
  RemoveRuns(b, {"few", "many"}, runs);
  for (const std::string& s : setups) Remove(s);
  std::printf("\nfixed cost per sub entry (%d queued messages at %d and at %d entries, median of %d"
              " pairs): %.1f us   (goal <= 20)\n",
              kMessages, counts[0], counts[1], runs,
              Median(differences) / (counts[1] - counts[0]) * 1e6);
}

void RunAll(Bench& b) {
  b.runs = b.opt.runs > 0 ? b.opt.runs : b.opt.full ? 5 : 3;
  std::printf("Whole runs, median of %d, each on a fresh copy (copying and syncing not timed)\n",
              b.runs);
  if (b.opt.import && !b.crashmail)
    std::printf("crashmail is not installed: the import is timed against cp -r alone\n");
  std::fflush(stdout);
  if (b.opt.import) {
    const std::vector<int> sizes = b.opt.messages > 0 ? std::vector<int>{b.opt.messages}
                                   : b.opt.full
                                       ? std::vector<int>{kSmallMessages, 5000, 20000, 40000}
                                       : std::vector<int>{kSmallMessages, kShortMessages};
    for (int m : sizes) ImportCase(b, m);
    ImportCase(b, kLargeMessages, kLargeTexts);
  }
  if (b.opt.exports) {
    const int messages = b.opt.messages > 0 ? b.opt.messages : b.opt.full ? 20000 : kShortMessages;
    if (b.opt.entries > 0) {
      ExportCase(b, messages, b.opt.entries);
      return;
    }
    for (int e : kEntries) ExportCase(b, messages, e);
    ExportCase(b, kSmallQueued, kSmallAreas, std::max(b.runs, kSmallRuns), "   (goal <= 1.0)");
    EntryCost(b);
  }
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--full") {
      o.full = true;
    } else if (a == "--runs" && i + 1 < argc) {
      o.runs = std::atoi(argv[++i]);
      if (o.runs < 1) return false;
    } else if (a == "--messages" && i + 1 < argc) {
      o.messages = std::atoi(argv[++i]);
      if (o.messages < 1) return false;
    } else if (a == "--entries" && i + 1 < argc) {
      o.entries = std::atoi(argv[++i]);
      if (o.entries < 1 || o.entries > kMaxEntries) return false;
    } else if (a == "--import") {
      o.exports = false;
    } else if (a == "--export") {
      o.import = false;
    } else {
      return false;
    }
  }
  return o.import || o.exports;
}

std::string MakeRoot() {
  const char* env = std::getenv("ROVANE_BENCH_DIR");
  const fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
  const fs::path p = fs::absolute(base / ("rovane-bench." + std::to_string(ProcessId())));
  MakeDirs(p.string());
  return p.string();
}

}  // namespace
}  // namespace rovane::bench

int main(int argc, char** argv) {
  using namespace rovane::bench;
  Bench b;
  if (!ParseOptions(argc, argv, b.opt)) {
    std::fprintf(stderr,
                 "usage: rovane_bench [--full] [--runs N] [--import | --export] [--messages N]"
                 " [--entries N]\n");
    return 2;
  }
  const char* bin = std::getenv("ROVANE_BIN");
  b.gateway = bin && *bin ? fs::absolute(bin).string() : ROVANE_BINARY;
  b.crashmail = CrashmailInstalled();
  int status = 0;
  try {
    b.root = MakeRoot();
    RunAll(b);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rovane_bench: %s\n", e.what());
    status = 1;
  }
  std::error_code ec;
  if (!b.root.empty()) fs::remove_all(b.root, ec);
  return status;
}
