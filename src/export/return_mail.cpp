/*
 * Decides whether a converted email goes back to its sender and builds the texts for that.
 * WhyReturned judges the header and address Fidoize produced; its reason then picks the wording in
 * both ReturnedNote and ReturnedEmail. Those two quote the addressee and title from
 * ReturnedPartsOf, which blanks control bytes first. WouldReturn runs the same conversion and test
 * without building a reply.
 */
#include "export/return_mail.h"

#include <utility>

#include "core/packet_publish.h"
#include "export/fidoize.h"
#include "formats/date.h"
#include "formats/net_body.h"
#include "formats/net_header.h"
#include "platform/format.h"

namespace rovane {
namespace {

// What a WWIV reader shows of a text: control bytes and NULs go.
std::string Shown(std::string text) {
  for (char& c : text) {
    // The cast keeps bytes from 128 up: where char is signed, 0x82 is -126 and would be blanked as
    // well. Each byte is replaced in place, so the length stays.
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return text;
}

// The gateway's own address as a FidoNet user writes it.
std::string OwnAddressText(const Config& cfg) {
  return Format("%d:%d/%d", cfg.FidoZone, cfg.FidoNet, cfg.FidoNode);
}

}  // namespace

ReturnWhy WhyReturned(const Config& cfg, const ExportedMessage& m) {
  const FidoMsgHeader& h = m.header;
  if (h.destNet == 0) return ReturnWhy::NoAddress;
  // A point of the gateway's node is not the gateway: with own address 1:100/5, mail to 1:100/5.0
  // goes back and mail to 1:100/5.3 is exported.
  const bool own = m.to.zone == cfg.FidoZone && m.to.point == 0 &&
                   static_cast<std::int16_t>(h.destNet) == cfg.FidoNet &&
                   static_cast<std::int16_t>(h.destNode) == cfg.FidoNode;
  return own ? ReturnWhy::Gateway : ReturnWhy::None;
}

ReturnedParts ReturnedPartsOf(std::string_view body) {
  NetBody parts = SplitNetBody(kMsgEmailByName, body);
  return {Shown(std::move(parts.addressee)), Shown(std::move(parts.title))};
}

std::string ReturnedNote(const Config& cfg, const ReturnedParts& parts, ReturnWhy why) {
  const std::string& addressee = parts.addressee;
  const std::string& title = parts.title;
  const std::string reason =
      why == ReturnWhy::Gateway
          ? "addressed to this gateway's own FidoNet address " + OwnAddressText(cfg)
          : std::string("no FidoNet address");
  return "email \"" + title + "\" to \"" + addressee + "\": " + reason + ", not exported";
}

std::string ReturnedEmail(const Config& cfg, const NetHeader& original, const ReturnedParts& parts,
                          std::uint32_t now, ReturnWhy why) {
  const std::string& addressee = parts.addressee;
  const std::string& title = parts.title;
  std::string text = "Not sent: " + title;
  // "Not sent: " takes 10 of the 70 bytes, which leaves 60 for the old title; the Title: line
  // below repeats it whole. The NUL added next ends the title, so title must hold none itself,
  // which Shown sees to.
  if (text.size() > 70) text.resize(70);
  text += '\0';
  text += Format("FidoNet gateway @%d\r\n", cfg.MyNode);
  text += CalendarText(now) + "\r\n";
  if (why == ReturnWhy::Gateway) {
    text += "Your email to \"" + addressee + "\" was not sent: " + OwnAddressText(cfg) +
            " is the FidoNet\r\n";
    text += "address of this gateway itself, whose FidoNet mail comes back to WWIV.\r\n";
    text += "To write to a user of this board, send WWIV email (user number @node)\r\n";
    text += "instead.\r\n";
  } else {
    // With an empty addressee the sample line still reads as a pattern, "name OF zone:net/node".
    const std::string name = addressee.empty() ? std::string("name") : addressee;
    text += "Your email to \"" + addressee + "\" was not sent: the addressee has no FidoNet\r\n";
    text += "address. To write to FidoNet, address the email as\r\n";
    text += "  " + name + " OF zone:net/node\r\n";
    text += Format("with the FidoNet address of the addressee's system, as %d:%d/1.\r\n",
                   cfg.FidoZone, cfg.FidoNet);
  }
  text += "\r\nThe email not sent:\r\n";
  text += "  To:    " + addressee + "\r\n";
  text += "  Title: " + title + "\r\n";
  NetHeader h;
  h.to_system = original.from_system;
  h.to_user = original.from_user;
  h.from_system = static_cast<std::uint16_t>(cfg.MyNode);
  h.from_user = 0;
  h.msg_type = kMsgEmailByNumber;
  h.date = now;
  // Taken once the text is complete, so it counts the title, its NUL and all lines after it.
  h.length = static_cast<std::uint32_t>(text.size());
  return EncodeNetMessage(h, text);
}

bool CanSendBack(RunState& rs) { return PacketNameFree(rs.listing, rs.wwivpath); }

bool WouldReturn(const NetHeader& header, std::string_view body, const FidoAddress& own) {
  // WhyReturned reads only these three settings; the rest of cfg keeps its defaults during the
  // conversion.
  Config cfg;
  cfg.FidoZone = own.zone;
  cfg.FidoNet = own.net;
  cfg.FidoNode = own.node;
  const Fidoized f = Fidoize(cfg, true, header, body);
  // Cut short, it returns nothing: the pass stops there.
  return f.cut == QueueCut::None && WhyReturned(cfg, f.message) != ReturnWhy::None;
}

}  // namespace rovane
