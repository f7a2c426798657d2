#include "import_setup.h"

#include <cstdio>
#include <vector>

#include "formats/date.h"
#include "formats/fido_msg_header.h"
#include "formats/kludge.h"
#include "mail_text.h"
#include "setup_files.h"

namespace rovane::bench {
namespace {

constexpr std::uint32_t kFirstStamp = 1766300000;  // December 2025

struct Sender {
  int zone, net, node;
};

std::string Addr(const Sender& s) {
  return std::to_string(s.zone) + ":" + std::to_string(s.net) + "/" + std::to_string(s.node);
}

std::string Hex8(Rng& rng) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rng.Next()));
  return buf;
}

Sender SomeSender(Rng& rng, const Site& site) {
  const int zone = rng.OneIn(10) ? rng.Between(2, 4) : site.zone;
  return {zone, rng.Between(200, 299), rng.Between(1, 60)};
}

std::string Tearline(Rng& rng) {
  static const std::vector<std::string> kEditors = {
      "GoldED+/LNX 1.1.5", "FleetStreet 1.27", "timEd/2 1.10", "MacWoof 2.0", "msged 6.2"};
  return "--- " + rng.Pick(kEditors) + "\r";
}

// Kludges first, as tossers keep them, then the text and the trailer.
std::string EchoText(Rng& rng, const Site& site, const Sender& from) {
  std::string t = "\x01MSGID: " + Addr(from) + " " + Hex8(rng) + "\r";
  if (rng.OneIn(3)) t += "\x01REPLY: " + Addr(SomeSender(rng, site)) + " " + Hex8(rng) + "\r";
  t += "\x01PID: GoldED+/LNX 1.1.5\r\x01" "CHRS: LATIN-1 2\r";
  t += BodyText(rng, static_cast<std::size_t>(rng.Between(200, 4000)), "\r");
  t += "\r" + Tearline(rng);
  t += " * Origin: " + BoardName(rng) + " (" + Addr(from) + ")\r";
  t += "SEEN-BY: " + std::to_string(site.net) + "/" + std::to_string(site.node) + " " +
       std::to_string(from.net) + "/" + std::to_string(from.node) + " 250/1 250/7\r";
  t += "\x01PATH: " + std::to_string(from.net) + "/" + std::to_string(from.node) + " 250/1\r";
  return t;
}

std::string NetmailText(Rng& rng, const Site& site, const Sender& from) {
  std::string t = "\x01INTL " + std::to_string(site.zone) + ":" + std::to_string(site.net) + "/" +
                  std::to_string(site.node) + " " + Addr(from) + "\r";
  if (rng.OneIn(6)) t += "\x01" "FMPT " + std::to_string(rng.Between(1, 9)) + "\r";
  t += "\x01MSGID: " + Addr(from) + " " + Hex8(rng) + "\r";
  t += "\x01PID: msged 6.2\r";
  t += BodyText(rng, static_cast<std::size_t>(rng.Between(200, 4000)), "\r");
  t += "\r" + Tearline(rng);
  t += "\x01Via " + Addr(from) + " @20251221.120000 FastEcho 1.46\r";
  return t;
}

std::string NetmailAddressee(Rng& rng) {
  switch (rng.Between(0, 5)) {
    case 0: return "Sysop";
    case 1: return "Moderator";
    default: return PersonName(rng);
  }
}

std::string StoredMessage(Rng& rng, const Site& site, bool netmail, bool gated,
                          std::uint32_t stamp) {
  const Sender from = SomeSender(rng, site);
  FidoMsgHeader h;
  h.fromUserName = PersonName(rng);
  h.toUserName = netmail ? NetmailAddressee(rng) : (rng.OneIn(3) ? PersonName(rng) : "All");
  h.subject = SubjectLine(rng);
  h.DateTime = Fdate(stamp);
  if (netmail) {
    h.destNet = static_cast<std::uint16_t>(site.net);
    h.destNode = static_cast<std::uint16_t>(site.node);
    h.origNet = static_cast<std::uint16_t>(from.net);
    h.origNode = static_cast<std::uint16_t>(from.node);
    h.Attribute = kAttrPrivate | kAttrSent;
  } else {
    h.Attribute = kAttrSent;
  }
  std::uint8_t raw[kFidoHeaderSize];
  EncodeFidoMsgHeader(h, raw);
  std::string file(reinterpret_cast<const char*>(raw), sizeof raw);
  if (gated) file += ImportGateMark(static_cast<std::int16_t>(site.local_node));
  file += netmail ? NetmailText(rng, site, from) : EchoText(rng, site, from);
  file += '\0';
  return file;
}

std::string AreaDir(int area) {
  if (area == 0) return "fido/netmail";
  char buf[32];
  std::snprintf(buf, sizeof buf, "fido/echo%02d", area);
  return buf;
}

std::string ImportConfig(const Site& site) {
  std::string c = ConfigHead(site) + "MAIL: " + AreaDir(0) + "\r\n";
  for (int a = 1; a <= kEchoAreas; ++a) {
    char line[96];
    std::snprintf(line, sizeof line, "SUB: %d 2 %s BENCH.ECHO%02d Y\r\n", 100 + a,
                  AreaDir(a).c_str(), a);
    c += line;
  }
  return c;
}

}  // namespace

ImportSummary MakeImportSetup(const std::string& folder, int messages, std::uint64_t seed) {
  const Site site;
  Rng rng(seed);
  MakeDirs(folder + "/data");
  WriteBytes(folder + "/data/FIDO.NET", ImportConfig(site));
  std::vector<int> next(kEchoAreas + 1, 2);  // a tosser's first message is 2.msg
  for (int a = 0; a <= kEchoAreas; ++a) MakeDirs(folder + "/" + AreaDir(a));

  ImportSummary sum;
  for (int i = 0; i < messages; ++i) {
    const int area = i % (kEchoAreas + 1);
    const bool gated = i % 5 == 4;
    const std::uint32_t stamp = kFirstStamp + static_cast<std::uint32_t>(i) * 53;
    const std::string name = std::to_string(next[area]++) + ".msg";
    WriteBytes(folder + "/" + AreaDir(area) + "/" + name,
               StoredMessage(rng, site, area == 0, gated, stamp));
    ++sum.messages;
    if (gated) ++sum.gated;
  }
  sum.expected = sum.messages - sum.gated;
  return sum;
}

}  // namespace rovane::bench
