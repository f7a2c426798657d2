// Makes benchmark setups for the gateway, to run it or time it by hand.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "export_setup.h"
#include "import_setup.h"
#include "tosser.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rovane_gen import <folder> [messages] [--no-toss] [--large]\n"
               "       rovane_gen export <folder> [messages] [sub-entries]\n");
  return 2;
}

// Takes the number at a fixed position, or the fallback when that argument is absent or starts
// with a dash. With `import dir --large 500` position 3 holds the flag, so the count is 20000:
// numbers go before flags. Text that is no number gives 0 through atoi.
int Number(int argc, char** argv, int at, int fallback) {
  return argc > at && argv[at][0] != '-' ? std::atoi(argv[at]) : fallback;
}

bool HasFlag(int argc, char** argv, const char* flag) {
  // Arguments 1 and 2 are the command and the folder, so flags are looked for from 3 on.
  for (int i = 3; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

int Run(int argc, char** argv) {
  using namespace rovane::bench;
  if (argc < 3) return Usage();
  const std::string what = argv[1];
  if (what == "import") {
    // Without crashmail the setup is still made, and the printed line tells which way was taken.
    const bool toss = !HasFlag(argc, argv, "--no-toss") && CrashmailInstalled();
    const TextSizes sizes = HasFlag(argc, argv, "--large") ? kLargeTexts : TextSizes{};
    const ImportSummary s = MakeImportSetup(argv[2], Number(argc, argv, 3, 20000), toss, sizes);
    std::printf("%d messages, %d already gated, %d to import; %s\n", s.messages, s.gated,
                s.expected, s.tossed ? "tossed by crashmail" : "written as crashmail writes them");
  } else if (what == "export") {
    // An entry count outside 1 to 999 makes MakeExportSetup throw, which main turns into status 1.
    const ExportSummary s =
        MakeExportSetup(argv[2], Number(argc, argv, 3, 20000), Number(argc, argv, 4, 100));
    std::printf("%d queued messages (%d posts, %d email), %d to export\n", s.messages, s.posts,
                s.email, s.expected);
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
