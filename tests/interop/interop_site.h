// One temporary site where the gateway and a crashmail node share the
// *.MSG areas: data/ (FIDO.NET, the queue, the packets the gateway
// writes), fido/ (the areas), crashmail/ (the node's own files).
//
// The gateway is WWIV node 7 (its queue is s7.NET) in front of the board,
// node 1; on FidoNet it is 1:100/5, crashmail's own address, and crashmail's
// uplink is 1:100/1.
#pragma once

#include <string>
#include <vector>

#include "peer/crashmail_node.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {

// The FidoNet side, shared with the benchmarks.
using peer::AllMessages;
using peer::AreaTag;
using peer::CrashmailInstalled;
using peer::CrashmailNode;
using peer::CrashmailSetup;
using peer::FindKludge;
using peer::Packet;
using peer::PacketMessage;
using peer::TextLines;

// A peer's trouble fails the test, which goes on.
void FailTest(const std::string& trouble);

inline constexpr int kGateNode = 7;   // NODE: the gateway's WWIV node
inline constexpr int kBoardNode = 1;  // LOCAL: the board behind it
inline constexpr int kChatSub = 12;   // sub type of FIDO.CHAT
inline constexpr int kChatHost = 3;
inline constexpr int kTechSub = 13;   // sub type of FIDO.TECH
inline constexpr int kTechHost = 4;
inline constexpr unsigned long kNow = 1705320000;  // 15 Jan 2024 12:00:00 UTC

class InteropSite {
 public:
  // `config` goes into FIDO.NET above the site's own lines.
  explicit InteropSite(bool kill_sent = false, const std::string& config = "");

  std::string data() const { return dir_ / "data"; }
  std::string area(const std::string& name) const { return dir_ / ("fido/" + name); }
  CrashmailNode& node() { return node_; }

  // rovane data <mode>, in the site's folder at a fixed time; a status
  // other than 0 fails the test.
  RunResult Rovane(const std::string& mode);
  // The records of every P*.NET in the data folder, which are then
  // removed as the board's network software would.
  std::vector<NetRecord> TakeWwivPackets();

  // A packet from the uplink to the gateway's address.
  static Packet FromUplink(std::vector<PacketMessage> messages);

 private:
  TempDir dir_;
  CrashmailNode node_;
};

// A message of a packet from the uplink (100/1) to the gateway (100/5).
PacketMessage UplinkMessage(const std::string& to, const std::string& from,
                            const std::string& subject, const std::string& text);

}  // namespace rovane::test
