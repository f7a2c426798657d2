// A crashmail node in a folder of its own, for the tests and the
// benchmarks: its settings (all paths absolute, as crashmail needs them),
// inbound, outbound and *.MSG areas, runs of TOSS and SCAN, and the checks
// that tell a failed run (crashmail exits 0 regardless).
//
//   <home>/crashmail.prefs   <home>/inbound/   <home>/log/crashmail.log
//
// What crashmail sends to its uplink (no packer configured) lands in a
// Binkley-style outbound: netmail as a plain packet NNNNnnnn.out (hex net
// and node of the uplink; .cut/.dut/.hut for other flavours), echomail as
// a plain XXXXXXXX.pkt that a NNNNnnnn.flo file lists. TakeOutbound reads
// both kinds.
#pragma once

#include <string>
#include <vector>

#include "peer/ftn_packet.h"

namespace rovane::peer {

// Whether crashmail (and `timeout`, that bounds a run) can be run here.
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
  int log_level = 6;        // 3 is what a sysop keeps day to day
  int dupe_size = 1000;     // of the dupe file: enough for every message of a run
};

class CrashmailNode {
 public:
  // Creates every folder and writes the settings file; trouble goes to
  // `report` here and in every call after.
  CrashmailNode(CrashmailSetup setup, Report report);

  // Puts `packet` into the inbound as the next XXXXXXXX.pkt.
  void Receive(const Packet& packet);
  // Runs crashmail once (under a time limit) and returns its log of that
  // run. Failing to run, an error line ("!") in the log, no end line, or
  // after a TOSS a packet left in the inbound, is reported.
  std::string Toss();
  std::string Scan();

  // The same run for a caller that times it: the command line, what must
  // come before it, and the checks after it.
  std::vector<std::string> Command(const std::string& mode) const;
  void PrepareRun() const;
  std::string CheckRun(const std::string& mode) const;

  // Every packet crashmail has sent to the outbound since the last call;
  // the files are removed, as a mailer would after sending them.
  std::vector<Packet> TakeOutbound();
  // Names of the stored messages in the BAD area.
  std::vector<std::string> BadMessages() const;

  const CrashmailSetup& setup() const { return setup_; }
  std::string inbound() const { return setup_.home + "/inbound"; }

 private:
  std::string Run(const std::string& mode);
  void WriteSettings() const;
  std::string prefs() const { return setup_.home + "/crashmail.prefs"; }
  std::string log() const { return setup_.home + "/log/crashmail.log"; }

  CrashmailSetup setup_;
  Report report_;
  int next_inbound_ = 1;
};

// All messages of `packets`, in order.
std::vector<PacketMessage> AllMessages(const std::vector<Packet>& packets);

}  // namespace rovane::peer
