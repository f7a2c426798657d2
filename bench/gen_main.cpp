// Makes benchmark setups for the gateway, and replays the plain-write
// yardstick of the export benchmark.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "export_setup.h"
#include "import_setup.h"
#include "replay.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rovane_gen import <folder> [messages]\n"
               "       rovane_gen export <folder> [messages] [sub-entries]\n"
               "       rovane_gen replay <blob> <folder>\n");
  return 2;
}

int Number(int argc, char** argv, int at, int fallback) {
  return argc > at ? std::atoi(argv[at]) : fallback;
}

int Run(int argc, char** argv) {
  using namespace rovane::bench;
  if (argc < 3) return Usage();
  const std::string what = argv[1];
  if (what == "import") {
    const ImportSummary s = MakeImportSetup(argv[2], Number(argc, argv, 3, 20000));
    std::printf("%d stored messages, %d already gated, %d to import\n", s.messages, s.gated,
                s.expected);
  } else if (what == "export") {
    const ExportSummary s =
        MakeExportSetup(argv[2], Number(argc, argv, 3, 20000), Number(argc, argv, 4, 100));
    std::printf("%d queued messages (%d posts, %d email), %d to export\n", s.messages, s.posts,
                s.email, s.expected);
  } else if (what == "replay" && argc == 4) {
    ReplayFiles(argv[2], argv[3]);
  } else {
    return Usage();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rovane_gen: %s\n", e.what());
    return 1;
  }
}
