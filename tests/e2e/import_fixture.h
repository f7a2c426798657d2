// A data directory with FIDO.NET and two FidoNet areas in a TempDir, for
// running the real binary's import pass.
//
// The gateway is WWIV node 2 (LOCAL 1) and FidoNet 1:100/1; netmail lies in
// fido/netmail, echomail of sub 3 (hosted by node 5) in fido/echo.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"

namespace rovane::test {

inline constexpr unsigned long kImportNow = 946684800;  // Sat Jan 01 00:00:00 2000 UTC

inline const char* const kImportConfig =
    "NODE: 2\n"
    "LOCAL: 1\n"
    "FZONE: 1\n"
    "FNET: 100\n"
    "FNODE: 1\n"
    "MAIL: fido/netmail\n"
    "SUB: 3 5 fido/echo ECHO_ONE Y\n";

// A netmail for the gateway from Joe at 234/5, text "Hello" CR and the NUL.
inline StoredMessage NetmailTo(const std::string& to, const std::string& text = std::string("Hello\r\0", 7)) {
  StoredMessage m{MakeFidoHeader("Joe", to, "Hi", "01 Jan 24  12:00:00"), text};
  m.header.origNet = 234;
  m.header.origNode = 5;
  m.header.destNet = 100;
  m.header.destNode = 1;
  return m;
}

class ImportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "data/FIDO.NET", kImportConfig);
    MakeDirs(dir_ / "fido/netmail");
    MakeDirs(dir_ / "fido/echo");
  }

  void Put(const std::string& rel, const StoredMessage& m) { WriteStoredMessage(dir_ / rel, m); }
  RunResult Run() { return RunRovane({"data", "/W"}, dir_.path(), kImportNow); }

  // What the import pass printed, from its heading to the total time.
  static std::string Listing(const std::string& output) {
    const std::string start = "\n\nImporting...\n";
    std::size_t a = output.find(start);
    std::size_t b = output.find("Total time:");
    if (a == std::string::npos || b == std::string::npos || b < a) return "<" + output + ">";
    a += start.size();
    return output.substr(a, b - a);
  }

  std::vector<NetRecord> Packet(const std::string& name = "P1.NET") {
    return ReadPacketFile(dir_ / ("data/" + name));
  }

  // Every name in the data directory, hidden ones included, sorted.
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "data"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
};

}  // namespace rovane::test
