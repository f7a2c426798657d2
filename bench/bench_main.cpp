// Whole runs of the gateway binary over generated setups, each on a fresh
// copy (the copying is not timed), next to a plain copy of the same bytes:
//
//   Import/<messages>            rovane data /W over 20 echo areas and netmail
//   ImportPlainCopy/<messages>   cp -r of the areas, and a file of the packet's size
//   Export/<messages>/<entries>  rovane data /F with that many SUB: entries
//   ExportPlainWrite/<m>/<e>     the stored messages of that run, written anew
//
// Each setup is generated once, then run once untimed to check that the
// gateway moves every message it should, and to learn what a run writes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "export_setup.h"
#include "formats/net_header.h"
#include "import_setup.h"
#include "platform/file.h"
#include "process.h"
#include "replay.h"
#include "setup_files.h"

namespace fs = std::filesystem;

namespace rovane::bench {
namespace {

std::string Gateway() {
  const char* env = std::getenv("ROVANE_BIN");
  return env && *env ? env : ROVANE_BINARY;
}

const std::string& Root() {
  static const std::string root = [] {
    const char* env = std::getenv("ROVANE_BENCH_DIR");
    fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
    fs::path p = base / ("rovane-bench." + std::to_string(ProcessId()));
    MakeDirs(p.string());
    return p.string();
  }();
  return root;
}

void FreshCopy(const std::string& from, const std::string& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
  SyncDisks();
}

void RunGateway(const std::string& folder, const char* mode) {
  const int status = RunProcess({Gateway(), "data", mode}, folder);
  if (status != 0) {
    throw std::runtime_error("rovane data " + std::string(mode) + " in " + folder + " ended with " +
                             std::to_string(status));
  }
}

// Messages in a packet file: headers and their bodies one after the other.
int CountPacketRecords(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw std::runtime_error("no packet " + path);
  int records = 0;
  for (std::size_t at = 0; at + kNetHeaderSize <= bytes.size(); ++records) {
    const NetHeader h = DecodeNetHeader(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
    at += kNetHeaderSize + h.length;
  }
  return records;
}

struct ImportCase {
  std::string setup;
  std::int64_t packet_size = 0;
};

const ImportCase& ImportFor(int messages) {
  static std::map<int, ImportCase> cache;
  auto it = cache.find(messages);
  if (it != cache.end()) return it->second;
  ImportCase c;
  c.setup = Root() + "/import-" + std::to_string(messages);
  const ImportSummary sum = MakeImportSetup(c.setup, messages);
  const std::string work = Root() + "/fresh";
  FreshCopy(c.setup, work);
  RunGateway(work, "/W");
  const std::string packet = work + "/data/P1.NET";
  if (CountPacketRecords(packet) != sum.expected)
    throw std::runtime_error("import of " + c.setup + " did not take every message");
  c.packet_size = static_cast<std::int64_t>(fs::file_size(packet));
  return cache[messages] = c;
}

struct ExportCase {
  std::string setup;
  std::string blob;  // the stored messages of one run
};

const ExportCase& ExportFor(int messages, int entries) {
  static std::map<std::pair<int, int>, ExportCase> cache;
  auto it = cache.find({messages, entries});
  if (it != cache.end()) return it->second;
  ExportCase c;
  const std::string name = "export-" + std::to_string(messages) + "-" + std::to_string(entries);
  c.setup = Root() + "/" + name;
  const ExportSummary sum = MakeExportSetup(c.setup, messages, entries);
  const std::string work = Root() + "/fresh";
  FreshCopy(c.setup, work);
  RunGateway(work, "/F");
  const std::string blob = PackFiles(work, "fido");
  c.blob = Root() + "/" + name + ".blob";
  WriteBytes(c.blob, blob);
  FreshCopy(c.setup, work);
  if (ReplayFiles(c.blob, work) != sum.expected)
    throw std::runtime_error("export of " + c.setup + " did not write every message");
  return cache[{messages, entries}] = c;
}

void PerMessage(benchmark::State& state, int messages) {
  state.counters["per_msg"] = benchmark::Counter(
      messages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times `run` over a fresh copy of `setup` in every iteration.
template <typename Run>
void TimeOnFreshCopies(benchmark::State& state, const std::string& setup, Run run) {
  const std::string work = Root() + "/fresh";
  for (auto _ : state) {
    state.PauseTiming();
    FreshCopy(setup, work);
    state.ResumeTiming();
    run(work);
  }
}

void Guarded(benchmark::State& state, void (*body)(benchmark::State&)) {
  try {
    body(state);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void Import(benchmark::State& state) {
  const int messages = static_cast<int>(state.range(0));
  const ImportCase& c = ImportFor(messages);
  TimeOnFreshCopies(state, c.setup, [](const std::string& work) { RunGateway(work, "/W"); });
  PerMessage(state, messages);
}

void ImportPlainCopy(benchmark::State& state) {
  const int messages = static_cast<int>(state.range(0));
  const ImportCase& c = ImportFor(messages);
  const std::string packet(static_cast<std::size_t>(c.packet_size), 'x');
  TimeOnFreshCopies(state, c.setup, [&](const std::string& work) {
    if (RunProcess({"cp", "-r", "fido", "fido.copy"}, work) != 0)
      throw std::runtime_error("cp -r failed in " + work);
    WriteBytes(work + "/data/P1.COPY", packet);
  });
  PerMessage(state, messages);
}

void Export(benchmark::State& state) {
  const int messages = static_cast<int>(state.range(0));
  const ExportCase& c = ExportFor(messages, static_cast<int>(state.range(1)));
  TimeOnFreshCopies(state, c.setup, [](const std::string& work) { RunGateway(work, "/F"); });
  PerMessage(state, messages);
}

void ExportPlainWrite(benchmark::State& state) {
  const int messages = static_cast<int>(state.range(0));
  const ExportCase& c = ExportFor(messages, static_cast<int>(state.range(1)));
  const std::string gen = ROVANE_GEN;
  TimeOnFreshCopies(state, c.setup, [&](const std::string& work) {
    if (RunProcess({gen, "replay", c.blob, "."}, work) != 0)
      throw std::runtime_error("replay failed in " + work);
  });
  PerMessage(state, messages);
}

void Register(const char* name, void (*body)(benchmark::State&), bool with_entries) {
  auto* b = benchmark::RegisterBenchmark(name, [body](benchmark::State& s) { Guarded(s, body); });
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  if (!with_entries) {
    b->ArgName("messages")->Arg(5000)->Arg(10000)->Arg(20000);
  } else {
    b->ArgNames({"messages", "entries"});
    for (int m : {5000, 10000}) b->Args({m, 100});
    for (int e : {10, 100, 500}) b->Args({20000, e});
  }
}

}  // namespace
}  // namespace rovane::bench

int main(int argc, char** argv) {
  using namespace rovane::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register("Import", Import, false);
  Register("ImportPlainCopy", ImportPlainCopy, false);
  Register("Export", Export, true);
  Register("ExportPlainWrite", ExportPlainWrite, true);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Root(), ec);
  return 0;
}
