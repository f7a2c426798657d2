// What FIDO.NET says, as the walk of it reaches it: the configuration
// reader (config/) writes it line by line, and every other part reads it
// (const Config&). One value of the first pass carries over into the
// second unless the second reads it afresh (StartPass).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/alias_entry.h"

namespace rovane {

struct Config {
  std::int16_t MyNode = 0;
  std::int16_t LocalNode = 0;
  std::int16_t FidoZone = 0;
  std::int16_t FidoNet = 0;
  std::int16_t FidoNode = 0;
  std::int16_t CNode = 0;
  std::string NetString;          // at most 10 characters
  std::int16_t NETID_FLAG = 2;    // 0 OFF, 1 TOP, 2 BOTTOM
  std::string Banner;             // appended to every imported message
  std::vector<AliasEntry> Alias;  // NumAlias is Alias.size()
  std::int16_t WWIV_Version = 4;  // the board's WWIV: 4, or 5 (type 26 posts)
  std::uint8_t FTS_FLAG = 0;      // 1: MSGID, PID, tear and origin lines on export
  // 1 (REALNAMES: Y): exported mail goes out under its sender's name from
  // the sender line, not "N<node> U<user>" with a "Name:" line.
  std::uint8_t REALNAMES_FLAG = 0;
  // The board's character set (CHARSET:) and the one exported texts are
  // written in (FIDO_CHARSET:), as FidoNet names them; empty when not
  // set. Without a board set texts pass as they always have.
  std::string Charset;
  std::string FidoCharset;
  // 0: nothing is synced (SYNC: N). The one home of the setting; the
  // configuration reader hands it to the platform (platform/sync.h) after
  // each line it reads, before the pass does any work.
  std::uint8_t SYNC_FLAG = 1;

  // The start of a pass: what each pass reads afresh, the local node, the
  // banner and the alias table (its lines are the pass's own); the
  // reading's MAIL: directory goes with them (config/config_reading.h).
  // Everything else carries over from the first pass into the second.
  void StartPass() {
    LocalNode = 0;
    Banner.clear();
    Alias.clear();
  }
};

inline std::size_t NumAlias(const Config& cfg) { return cfg.Alias.size(); }

}  // namespace rovane
