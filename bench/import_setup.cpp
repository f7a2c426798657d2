/*
 * Generates a folder of import mail in one pass: each message goes into the open packet, is
 * counted for its area and, when no tosser is wanted, is written straight to its area as a stored
 * file. With a tosser, crashmail runs over the finished packets instead, and the per-area counts
 * decide whether its result is accepted before its areas are moved into the folder.
 */
#include "import_setup.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "process.h"
#include "setup_files.h"
#include "tosser.h"
#include "uplink_mail.h"

namespace fs = std::filesystem;

namespace rovane::bench {
namespace {

constexpr int kPerPacket = 1000;

std::string PacketName(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x.pkt", static_cast<unsigned>(n));
  return buf;
}

std::string StoredName(int number) { return std::to_string(number) + ".msg"; }

int CountStoredMessages(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".msg") ++n;
  return n;
}

// Tosses the packets in a crashmail node under <folder>, checks that every
// message landed in its area, and takes the areas out of the node.
void Toss(const std::string& folder, const std::vector<int>& per_area) {
  // Absolute, because crashmail is started with this folder as its working directory.
  const std::string home = fs::absolute(folder + "/tosser").string();
  const peer::CrashmailNode node = MakeTosserNode(home, Site{});
  for (const auto& e : fs::directory_iterator(folder + "/packets"))
    fs::copy_file(e.path(), node.inbound() + "/" + e.path().filename().string());
  node.PrepareRun();
  if (RunProcess(node.Command("TOSS"), home) != 0) throw std::runtime_error("crashmail failed to run");
  CheckToss(node);
  for (int a = 0; a <= kEchoAreas; ++a) {
    if (CountStoredMessages(home + "/" + AreaDir(a)) != per_area[static_cast<std::size_t>(a)])
      throw std::runtime_error("crashmail did not toss every message into " + AreaDir(a));
  }
  // The target must not be there yet with files in it, which is why MakeImportSetup makes the area
  // folders only when it is not tossing.
  fs::rename(home + "/fido", folder + "/fido");
  fs::remove_all(home);
}

}  // namespace

std::string ImportConfig() {
  std::string c = ConfigHead(Site{}) + "MAIL: " + AreaDir(0) + "\r\n";
  for (int a = 1; a <= kEchoAreas; ++a) {
    char line[96];
    // Area 3, for example, gives "SUB: 103 2 fido/echo03 BENCH.ECHO03 Y".
    std::snprintf(line, sizeof line, "SUB: %d 2 %s %s Y\r\n", 100 + a, AreaDir(a).c_str(),
                  AreaTag(a).c_str());
    c += line;
  }
  return c;
}

ImportSummary MakeImportSetup(const std::string& folder, int messages, bool toss,
                              TextSizes sizes, std::uint64_t seed) {
  const Site site;
  Rng rng(seed);
  MakeDirs(folder + "/data");
  MakeDirs(folder + "/packets");
  WriteBytes(folder + "/data/FIDO.NET", ImportConfig());
  if (!toss)
    for (int a = 0; a <= kEchoAreas; ++a) MakeDirs(folder + "/" + AreaDir(a));

  ImportSummary sum;
  sum.tossed = toss;
  std::vector<int> per_area(kEchoAreas + 1, 0);
  std::string packet;
  for (int i = 0; i < messages; ++i) {
    // The header is written only once a message follows, so a run of zero messages writes no
    // packet.
    if (packet.empty()) packet = peer::PacketHeader(UplinkNode(site), OwnNode(site));
    const UplinkMessage m = MakeUplinkMessage(rng, site, i, sizes);
    peer::AppendPacketMessage(packet, m.packed);
    int& count = per_area[static_cast<std::size_t>(m.area)];
    ++count;
    // A tosser's first message in an empty area is 2.msg.
    if (!toss) WriteBytes(folder + "/" + AreaDir(m.area) + "/" + StoredName(count + 1), m.stored);
    // With 2,500 messages, i = 999 and 1999 close full packets 1 and 2, and i = 2499 closes the
    // third with 500 in it.
    if ((i + 1) % kPerPacket == 0 || i + 1 == messages) {
      peer::EndPacket(packet);
      WriteBytes(folder + "/packets/" + PacketName(i / kPerPacket + 1), packet);
      packet.clear();
    }
    ++sum.messages;
    if (m.gated) ++sum.gated;
  }
  sum.expected = sum.messages - sum.gated;
  if (toss) Toss(folder, per_area);
  return sum;
}

}  // namespace rovane::bench
