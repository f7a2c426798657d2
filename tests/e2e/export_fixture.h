// A data directory with FIDO.NET, a node list and a queue in a TempDir, for
// running the real binary's export pass.
//
// The gateway is WWIV node 2 (LOCAL 1, network "Net") and FidoNet 1:100/1;
// netmail goes to fido/netmail, posts of sub 12 to fido/echo. Node 5 is
// "The Board" in the node list.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "formats/net_header.h"
#include "support/node_list.h"
#include "support/packet.h"
#include "support/run_binary.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"

namespace rovane::test {

inline constexpr unsigned long kExportNow = 946684800;  // Sat Jan 01 00:00:00 2000 UTC
inline constexpr std::uint32_t kQueuedAt = 946688400;   // 01 Jan 00  01:00:00

inline const std::string kExportConfig =
    "NODE: 2\n"
    "LOCAL: 1\n"
    "FZONE: 1\n"
    "FNET: 100\n"
    "FNODE: 1\n"
    "NETWORK: Net\n"
    "MAIL: fido/netmail\n"
    "SUB: 12 5 fido/echo ECHO_ONE Y\n";

inline const std::string kRule = std::string(78, '~') + "\n";
inline const std::string kHeading = "Date       Time     Size  From          To\n" + kRule;

// A queued message from user 1 of `from`, subject "Hi", sender "JOE #5".
inline std::string Queued(std::uint16_t type, std::uint16_t subtype, const std::string& to,
                          const std::string& text, std::uint16_t from = 5) {
  NetHeader h;
  h.to_system = 2;
  h.from_system = from;
  h.from_user = 1;
  h.msg_type = type;
  h.msg_subtype = subtype;
  h.date = kQueuedAt;
  return BuildNetMessageWithLength(h, JoinBody(type, {to, "Hi", "JOE #5", "Mon", text}));
}
inline std::string QueuedPost(std::uint16_t sub, const std::string& text = "Hello\r\n",
                              std::uint16_t from = 5) {
  return Queued(kMsgPost, sub, "", text, from);
}
// msg_type of the queued message that starts at `offset`.
inline std::uint16_t TypeAt(const std::string& queue, std::size_t offset) {
  if (queue.size() < offset + kNetHeaderSize) return 0;
  return Get16(reinterpret_cast<const std::uint8_t*>(queue.data()) + offset + 8);
}

inline std::string QueuedMail(const std::string& to, const std::string& text = "Hello\r\n") {
  return Queued(kMsgEmailByName, 0, to, text);
}

class ExportRun : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }

  // A new, empty setting: for each case of a table.
  void Fresh() {
    tmp_.reset();
    tmp_.emplace();
    Config(kExportConfig);
    WriteFile(At("data/BBSDATA.NET"), BuildNodeList({{5, "555-1234", "The Board"}}));
    MakeDirs(At("fido/netmail"));
    MakeDirs(At("fido/echo"));
  }
  std::string At(const std::string& rel) const { return *tmp_ / rel; }

  void Config(const std::string& text) { WriteFile(At("data/FIDO.NET"), text); }
  void Queue(const std::string& bytes) { WriteFile(At("data/s2.NET"), bytes); }
  RunResult Run() { return RunRovane({"data", "/F"}, tmp_->path(), kExportNow); }

  // What the export pass printed after its first line, up to the total time.
  static std::string Listing(const std::string& output) {
    const std::string start = "Exporting...\nLoading bbsdata - 1 Entrys\n";
    std::size_t a = output.find(start);
    std::size_t b = output.find("Total time:");
    if (a == std::string::npos) return "<" + output + ">";
    a += start.size();
    return output.substr(a, b == std::string::npos ? std::string::npos : b - a);
  }

  StoredMessage Stored(const std::string& rel) { return ReadStoredMessage(At(rel)); }
  std::vector<NetRecord> QueueLeft() { return ReadPacketFile(At("data/s2.NET")); }

  std::optional<TempDir> tmp_;
};

// The gate mark of a message from user 1 of node 5 with the fixture's
// LOCAL and NETWORK.
inline const std::string kGateMark = "\x01" "DUZODUZE: 1 Net N5 U1\r\n";
inline const std::string kOrigin = "Net: The Board [555-1234] - Node 5\r\n\r\n";

}  // namespace rovane::test
