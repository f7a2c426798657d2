// An import setup: the mail a FidoNet uplink sent (packets), a WWIV data
// directory whose FIDO.NET names the 20 echomail areas and the netmail
// area, and those areas as the tosser left them.
//
//   <folder>/packets/00000001.pkt ...   1,000 messages each
//   <folder>/data/FIDO.NET
//   <folder>/fido/netmail/2.msg ...  <folder>/fido/echo01/2.msg ...
//
// The gateway runs in <folder> as `rovane data /W`.
#pragma once

#include <cstdint>
#include <string>

#include "uplink_mail.h"

namespace rovane::bench {

struct ImportSummary {
  int messages = 0;
  int gated = 0;           // already carry this gateway's mark: never imported
  int expected = 0;        // what a run imports
  bool tossed = false;     // the areas were filled by crashmail
};

// `messages` messages with texts of `sizes`, spread over the areas in
// turn; every fifth one is already gated. With `toss` the packets are tossed by crashmail; without,
// the stored messages are written as it would write them. The same seed
// gives the same packets.
ImportSummary MakeImportSetup(const std::string& folder, int messages, bool toss,
                              TextSizes sizes = {}, std::uint64_t seed = 1);

// The settings line of an area entry for each area.
std::string ImportConfig();

}  // namespace rovane::bench
