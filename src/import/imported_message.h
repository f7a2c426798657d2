// The message in work of the import pass: what it takes from one stored
// message and builds of it, filled message by message and dropped when
// its record is out.
#pragma once

#include <cstdint>
#include <string>

#include "formats/address.h"
#include "formats/net_header.h"

namespace rovane {

struct ImportedMessage {
  NetHeader header;  // the record's header, as it is built
  std::string text;  // the text as the board gets it
  // The stored addressee, which an echomail's "To:" line names.
  std::string tname;
  // The sender's FidoNet address: the stored header's, then FMPT's and
  // INTL's.
  FidoAddress from;
  // The addressee's net and node (the stored header's, or INTL's) and
  // point (TOPT).
  std::int16_t destNet = 0, destNode = 0, ToPoint = 0;
  std::int16_t DUZOduze = 0;  // the node of a gate mark (DUZODUZE), 0 without one
  std::uint32_t timep = 0;    // the clock's reading for the header's date
  // Byte 0x8D is a character of the message's set, not a soft CR.
  bool SoftCrIsText = false;
};

}  // namespace rovane
