#include "export_setup.h"

#include <cstdio>
#include <stdexcept>

#include "formats/bytes.h"
#include "formats/net_header.h"
#include "formats/node_list.h"
#include "mail_text.h"
#include "setup_files.h"

namespace rovane::bench {
namespace {

constexpr std::uint32_t kFirstStamp = 1766300000;  // December 2025

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string NodeRecord(Rng& rng, int number) {
  std::uint8_t raw[kNodeRecordSize] = {};
  Put16(raw, static_cast<std::uint16_t>(number));
  PutText(raw + 2, 13, PhoneNumber(rng));
  PutText(raw + 15, 40, BoardName(rng));
  return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

// FidoNet addressees as board users write them: mostly "NAME OF net/node",
// some in another zone, some on a point. (Email without an address goes
// back to its sender, not to FidoNet: not what is measured here.)
std::string Addressee(Rng& rng) {
  const std::string name = Upper(PersonName(rng));
  const std::string net = std::to_string(rng.Between(200, 299));
  const std::string node = std::to_string(rng.Between(1, 60));
  switch (rng.Between(0, 9)) {
    case 0: return name + " OF " + std::to_string(rng.Between(2, 4)) + ":" + net + "/" + node;
    case 1: return name + " OF 1:" + net + "/" + node + "." + std::to_string(rng.Between(1, 9));
    default: return name + " OF " + net + "/" + node;
  }
}

// WWIV text: CR LF line ends, now and then a colour code (byte 3 and a
// digit) at the start of a line.
std::string BoardText(Rng& rng) {
  std::string t = BodyText(rng, static_cast<std::size_t>(rng.Between(200, 4000)), "\r\n");
  for (std::size_t at = 0; (at = t.find("\r\n", at)) != std::string::npos; at += 2) {
    if (at + 2 < t.size() && rng.OneIn(12)) t.insert(at + 2, std::string("\x03") +
                                                          static_cast<char>('0' + rng.Between(1, 7)));
  }
  return t;
}

std::string DateLine(std::uint32_t stamp) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const std::uint32_t day = stamp / 86400;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s Dec %02u %02u:%02u:%02u 2025", kDays[(day + 4) % 7],
                static_cast<unsigned>(day % 28 + 1), static_cast<unsigned>(stamp / 3600 % 24),
                static_cast<unsigned>(stamp / 60 % 60), static_cast<unsigned>(stamp % 60));
  return buf;
}

// [addressee NUL] subject NUL sender CR LF date CR LF text
std::string QueuedMessage(Rng& rng, NetHeader& h, std::uint32_t stamp) {
  std::string body;
  if (h.msg_type == kMsgEmailByName) body += Addressee(rng) + '\0';
  body += SubjectLine(rng) + '\0';
  body += Upper(PersonName(rng)) + " #" + std::to_string(h.from_user) + " @" +
          std::to_string(h.from_system) + "\r\n";
  body += DateLine(stamp) + "\r\n";
  body += BoardText(rng);
  h.length = static_cast<std::uint32_t>(body.size());
  return EncodeNetMessage(h, body);
}

std::string SubDir(int entry) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "fido/sub%03d", entry);
  return buf;
}

std::string ExportConfig(const Site& site, int entries) {
  std::string c = ConfigHead(site) + "MAIL: fido/netmail\r\n";
  for (int e = 1; e <= entries; ++e) {
    char line[96];
    std::snprintf(line, sizeof line, "SUB: %d 1 %s BENCH.SUB%03d Y\r\n", e, SubDir(e).c_str(), e);
    c += line;
  }
  return c;
}

}  // namespace

ExportSummary MakeExportSetup(const std::string& folder, int messages, int entries,
                              std::uint64_t seed) {
  if (entries < 1 || entries > kMaxEntries) throw std::runtime_error("entries out of range");
  const Site site;
  Rng rng(seed);
  MakeDirs(folder + "/data");
  MakeDirs(folder + "/fido/netmail");
  for (int e = 1; e <= entries; ++e) MakeDirs(folder + "/" + SubDir(e));
  WriteBytes(folder + "/data/FIDO.NET", ExportConfig(site, entries));

  std::string nodes;
  for (int n = 1; n <= kNodes; ++n) nodes += NodeRecord(rng, n);
  WriteBytes(folder + "/data/BBSDATA.NET", nodes);

  ExportSummary sum;
  std::string queue;
  for (int i = 0; i < messages; ++i) {
    NetHeader h;
    h.to_system = static_cast<std::uint16_t>(site.my_node);
    // A few senders are missing from the node list: no origin line for them.
    h.from_system = static_cast<std::uint16_t>(rng.Between(1, kNodes + 50));
    h.from_user = static_cast<std::uint16_t>(rng.Between(1, 400));
    h.date = kFirstStamp + static_cast<std::uint32_t>(i) * 41;
    // What came from the gateway's own node is never sent back out.
    const bool own = h.from_system == site.my_node;
    if (rng.OneIn(10)) {
      h.msg_type = kMsgEmailByName;
      ++sum.email;
      if (!own) ++sum.expected;
    } else {
      h.msg_type = kMsgPost;
      // One draw whatever `entries` is, so that the bytes stay the same.
      const int pick = rng.Between(0, 999);
      h.msg_subtype = static_cast<std::uint16_t>(pick < 900 ? 1 + pick % entries
                                                            : kMaxEntries + 1 + pick % 50);
      ++sum.posts;
      if (pick < 900 && !own) ++sum.expected;
    }
    queue += QueuedMessage(rng, h, h.date);
    ++sum.messages;
  }
  WriteBytes(folder + "/data/s" + std::to_string(site.my_node) + ".NET", queue);
  return sum;
}

}  // namespace rovane::bench
