/*
 * Builds a temporary folder in which a gateway run and a crashmail node work on the same message
 * areas, for tests that send mail through both. The constructor lays out the node's folders and
 * the gateway's FIDO.NET; a test then drops uplink packets into the node, runs the gateway by mode
 * and collects the packets it wrote. The helpers at the end make uplink mail whose addresses agree
 * with that configuration.
 */
#include "interop/interop_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace rovane::test {
namespace {

// Directories as a sysop would write them: relative to the folder the
// gateway runs in; the reader upper-cases them, so they are found in any
// case.
const char kFidoNet[] =
    "; rovane between WWIV node 7 and FidoNet 1:100/5\n"
    "NODE: 7\n"
    "LOCAL: 1\n"
    "FZONE: 1\n"
    "FNET: 100\n"
    "FNODE: 5\n"
    "NETWORK: TestNet\n"
    "NETID: BOTTOM\n"
    "MAIL: fido/netmail\n"
    "SUB: 12 3 fido/chat FIDO.CHAT Y\n"
    "SUB: 13 4 fido/tech FIDO.TECH Y\n";

CrashmailSetup Setup(const TempDir& dir, bool kill_sent) {
  CrashmailSetup s;
  s.home = dir / "crashmail";
  s.netmail_dir = dir / "fido/netmail";
  s.bad_dir = dir / "fido/bad";
  // These folders must match the SUB lines of kFidoNet, or gateway and node would work in
  // different areas.
  s.areas = {{"FIDO.CHAT", dir / "fido/chat"}, {"FIDO.TECH", dir / "fido/tech"}};
  s.kill_sent = kill_sent;
  return s;
}

// Number of a WWIV packet name "P<n>.NET" in any case, or 0.
int PacketNumber(const std::string& name) {
  if (name.size() < 6 || (name[0] != 'P' && name[0] != 'p')) return 0;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext != ".NET") return 0;
  // For "P12.NET" the size 7 less 5 leaves the two characters "12".
  const std::string digits = name.substr(1, name.size() - 5);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
  return std::stoi(digits);
}

}  // namespace

// dir_ is declared before node_, so the folder exists when Setup builds paths from it.
InteropSite::InteropSite(bool kill_sent, const std::string& config)
    : node_(Setup(dir_, kill_sent), FailTest) {
  WriteFile(dir_ / "data/FIDO.NET", config + kFidoNet);
}

RunResult InteropSite::Rovane(const std::string& mode) {
  RunResult r = RunRovane({"data", mode}, dir_.path(), kNow);
  // A failed run is noted but r still goes back, so the caller can look at its output.
  EXPECT_EQ(r.status, 0) << "rovane data " << mode << ":\n" << r.output;
  return r;
}

std::vector<NetRecord> InteropSite::TakeWwivPackets() {
  std::vector<std::pair<int, fs::path>> files;
  for (const auto& e : fs::directory_iterator(data()))
    if (int n = PacketNumber(e.path().filename().string()); n > 0) files.emplace_back(n, e.path());
  // Sorts by number, so P2.NET comes before P10.NET, which an order by name would reverse.
  std::sort(files.begin(), files.end());
  std::vector<NetRecord> records;
  for (const auto& [n, path] : files) {
    std::vector<NetRecord> r = ReadPacketFile(path.string());
    records.insert(records.end(), r.begin(), r.end());
    std::error_code ec;
    fs::remove(path, ec);
  }
  return records;
}

Packet InteropSite::FromUplink(std::vector<PacketMessage> messages) {
  Packet p;
  p.orig = {1, 100, 1};
  p.dest = {1, 100, 5};
  p.messages = std::move(messages);
  return p;
}

void FailTest(const std::string& trouble) { ADD_FAILURE() << trouble; }

PacketMessage UplinkMessage(const std::string& to, const std::string& from,
                            const std::string& subject, const std::string& text) {
  PacketMessage m;
  m.origNet = 100;
  m.origNode = 1;
  m.destNet = 100;
  m.destNode = 5;
  m.to = to;
  m.from = from;
  m.subject = subject;
  m.text = text;
  return m;
}

}  // namespace rovane::test
