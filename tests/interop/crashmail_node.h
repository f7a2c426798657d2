// A crashmail node in a test's temporary directory: its settings, inbound,
// outbound and *.MSG areas, and runs of TOSS and SCAN under a time limit.
//
// What crashmail sends to its uplink (no packer configured) lands in a
// Binkley-style outbound: netmail as a plain packet NNNNnnnn.out (hex net
// and node of the uplink; .cut/.dut/.hut for other flavours), echomail as
// a plain XXXXXXXX.pkt that a NNNNnnnn.flo file lists. TakeOutbound reads
// both kinds.
#pragma once

#include <string>
#include <vector>

#include "interop/ftn_packet.h"

namespace rovane::test {

// Whether crashmail can be run here; the tests skip themselves without it.
bool CrashmailInstalled();

struct EchoArea {
  std::string tag;
  std::string dir;  // absolute
};

struct CrashmailSetup {
  std::string home;         // absolute; crashmail's settings, log and mail folders
  FtnAddress aka{1, 100, 5};
  FtnAddress uplink{1, 100, 1};
  std::string netmail_dir;  // absolute
  std::string bad_dir;      // absolute
  std::vector<EchoArea> areas;
  bool kill_sent = false;   // delete exported netmail that carries KillSent
};

class CrashmailNode {
 public:
  // Creates every folder and writes the settings file.
  explicit CrashmailNode(CrashmailSetup setup);

  // Puts `packet` into the inbound as the next XXXXXXXX.pkt.
  void Receive(const Packet& packet);
  // Run crashmail once and return its log of that run. Failing to run, an
  // error line ("!") in the log, or a packet left in the inbound fails the
  // test (crashmail exits 0 regardless).
  std::string Toss();
  std::string Scan();
  // Every packet crashmail has sent to the outbound since the last call;
  // the files are removed, as a mailer would after sending them.
  std::vector<Packet> TakeOutbound();
  // Names of the stored messages in the BAD area.
  std::vector<std::string> BadMessages() const;

  const CrashmailSetup& setup() const { return setup_; }

 private:
  std::string Run(const std::string& mode);
  void WriteSettings() const;
  std::string prefs() const { return setup_.home + "/crashmail.prefs"; }
  std::string log() const { return setup_.home + "/log/crashmail.log"; }

  CrashmailSetup setup_;
  int next_inbound_ = 1;
};

// All messages of `packets`, in order.
std::vector<PacketMessage> AllMessages(const std::vector<Packet>& packets);

}  // namespace rovane::test
