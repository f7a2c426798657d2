/*
 * Makes one message in two forms from a single set of draws: the packed form for a packet and the
 * bytes of the stored file. MakeUplinkMessage fills the packed header fields, encodes the stored
 * header from them, and then has the echomail or netmail text function set the packed text and
 * append to the stored bytes. That order matters, since both text functions take `stored` to hold
 * the header already.
 */
#include "uplink_mail.h"

#include <cstdio>
#include <vector>

#include "formats/date.h"
#include "formats/fido_msg_header.h"
#include "formats/kludge.h"
#include "mail_text.h"

namespace rovane::bench {
namespace {

constexpr std::uint32_t kFirstStamp = 1766300000;  // December 2025

struct Sender {
  int zone, net, node;
};

std::string Addr(const Sender& s) {
  return std::to_string(s.zone) + ":" + std::to_string(s.net) + "/" + std::to_string(s.node);
}

std::string NetNode(int net, int node) { return std::to_string(net) + "/" + std::to_string(node); }

// Unique per message, so that a tosser's dupe check lets every one through.
std::string Serial(int index) {
  char buf[9];
  // Eight hex digits and the NUL fill the buffer; index 10 gives 6500000a.
  std::snprintf(buf, sizeof buf, "%08x", 0x65000000u + static_cast<unsigned>(index));
  return buf;
}

Sender SomeSender(Rng& rng, const Site& site) {
  // One sender in ten is from zones 2 to 4. The nets start at 200, clear of the default site's net
  // 100.
  const int zone = rng.OneIn(10) ? rng.Between(2, 4) : site.zone;
  return {zone, rng.Between(200, 299), rng.Between(1, 60)};
}

std::string Tearline(Rng& rng) {
  static const std::vector<std::string> kEditors = {
      "GoldED+/LNX 1.1.5", "FleetStreet 1.27", "timEd/2 1.10", "MacWoof 2.0", "msged 6.2"};
  return "--- " + rng.Pick(kEditors) + "\r";
}

std::string Body(Rng& rng, TextSizes sizes) {
  return BodyText(rng, static_cast<std::size_t>(rng.Between(sizes.least, sizes.most)), "\r");
}

// Echomail: the packet's text is AREA:, the kludges, the text and the
// trailer; a tosser drops AREA: and SEEN-BY and adds itself to the PATH.
void EchoTexts(Rng& rng, const Site& site, const Sender& from, int index, int area,
               const std::string& mark, TextSizes sizes, UplinkMessage& m) {
  std::string head = mark + "\x01MSGID: " + Addr(from) + " " + Serial(index) + "\r";
  // Message 10 would name serial 65000005, but with a freshly drawn address, so the reply need not
  // match the MSGID of a generated message.
  if (rng.OneIn(3)) head += "\x01REPLY: " + Addr(SomeSender(rng, site)) + " " + Serial(index / 2) + "\r";
  // The literal is split before CHRS because C is a hex digit and would be read as part of the
  // \x01 escape; FMPT in NetmailTexts is split for the same reason.
  head += "\x01PID: GoldED+/LNX 1.1.5\r\x01" "CHRS: LATIN-1 2\r";
  std::string text = head + Body(rng, sizes) + "\r" + Tearline(rng);
  text += " * Origin: " + BoardName(rng) + " (" + Addr(from) + ")\r";
  const std::string seen = "SEEN-BY: " + NetNode(site.net, 1) + " " + NetNode(from.net, from.node) +
                           " 250/1 250/7\r";
  const std::string path = "\x01PATH: " + NetNode(from.net, from.node) + " 250/1 " +
                           NetNode(site.net, 1);
  // `path` has no line end yet, since the two forms finish differently: for the default site the
  // packed one ends at 100/1, while the stored one adds " 5" for this node, its net carried over
  // from the address before.
  m.packed.text = "AREA:" + AreaTag(area) + "\r" + text + seen + path + "\r";
  m.stored += text + path + " " + std::to_string(site.node) + "\r";
}

void NetmailTexts(Rng& rng, const Site& site, const Sender& from, int index,
                  const std::string& mark, TextSizes sizes, UplinkMessage& m) {
  // INTL names the destination before the origin.
  std::string t = mark + "\x01INTL " + std::to_string(site.zone) + ":" +
                  NetNode(site.net, site.node) + " " + Addr(from) + "\r";
  if (rng.OneIn(6)) t += "\x01" "FMPT " + std::to_string(rng.Between(1, 9)) + "\r";
  t += "\x01MSGID: " + Addr(from) + " " + Serial(index) + "\r";
  t += "\x01PID: msged 6.2\r";
  t += Body(rng, sizes) + "\r" + Tearline(rng);
  t += "\x01Via " + Addr(from) + " @20251221.120000 FastEcho 1.46\r";
  m.packed.text = t;
  m.stored += t;
}

std::string NetmailAddressee(Rng& rng) {
  // One in six each goes to Sysop and Moderator, the names that ConfigHead gives IN_ALIAS lines.
  switch (rng.Between(0, 5)) {
    case 0: return "Sysop";
    case 1: return "Moderator";
    default: return PersonName(rng);
  }
}

// The stored header as a tosser writes it: netmail keeps the packet's
// addresses, echomail has none; both get Sent.
std::string StoredHeader(const PacketMessage& p, bool netmail) {
  FidoMsgHeader h;
  h.fromUserName = p.from;
  h.toUserName = p.to;
  h.subject = p.subject;
  h.DateTime = p.date;
  if (netmail) {
    h.destNet = p.destNet;
    h.destNode = p.destNode;
    h.origNet = p.origNet;
    h.origNode = p.origNode;
  }
  h.Attribute = static_cast<std::uint16_t>(p.attribute | kAttrSent);
  std::uint8_t raw[kFidoHeaderSize];
  EncodeFidoMsgHeader(h, raw);
  return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

}  // namespace

std::string AreaDir(int area) {
  if (area == 0) return "fido/netmail";
  char buf[32];
  std::snprintf(buf, sizeof buf, "fido/echo%02d", area);
  return buf;
}

std::string AreaTag(int area) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "BENCH.ECHO%02d", area);
  return buf;
}

// Node 1 of the site's own net; EchoTexts writes the same 1 into SEEN-BY and PATH, so the two must
// change together.
FtnAddress UplinkNode(const Site& site) {
  return {static_cast<std::uint16_t>(site.zone), static_cast<std::uint16_t>(site.net), 1};
}

FtnAddress OwnNode(const Site& site) {
  return {static_cast<std::uint16_t>(site.zone), static_cast<std::uint16_t>(site.net),
          static_cast<std::uint16_t>(site.node)};
}

UplinkMessage MakeUplinkMessage(Rng& rng, const Site& site, int index, TextSizes sizes) {
  UplinkMessage m;
  // Index 0 is netmail, 20 the last echo area, and 21 netmail again.
  m.area = index % (kEchoAreas + 1);
  // Indexes 4, 9, 14 and so on. As 5 and 21 share no factor, the gated messages reach every area
  // within 105 messages.
  m.gated = index % 5 == 4;
  const bool netmail = m.area == 0;
  const Sender from = SomeSender(rng, site);
  PacketMessage& p = m.packed;
  p.from = PersonName(rng);
  p.to = netmail ? NetmailAddressee(rng) : (rng.OneIn(3) ? PersonName(rng) : "All");
  p.subject = SubjectLine(rng);
  p.date = Fdate(kFirstStamp + static_cast<std::uint32_t>(index) * 53);
  const FtnAddress own = OwnNode(site), up = UplinkNode(site);
  p.destNet = own.net;
  p.destNode = own.node;
  // Echomail comes from the uplink that packed it; netmail from its writer.
  p.origNet = netmail ? static_cast<std::uint16_t>(from.net) : up.net;
  p.origNode = netmail ? static_cast<std::uint16_t>(from.node) : up.node;
  p.attribute = netmail ? kAttrPrivate : 0;
  m.stored = StoredHeader(p, netmail);
  const std::string mark = m.gated ? ImportGateMark(static_cast<std::int16_t>(site.local_node)) : "";
  if (netmail) NetmailTexts(rng, site, from, index, mark, sizes, m);
  else EchoTexts(rng, site, from, index, m.area, mark, sizes, m);
  // The NUL ends the text in the stored file; the packed text gets none here.
  m.stored += '\0';
  return m;
}

}  // namespace rovane::bench
