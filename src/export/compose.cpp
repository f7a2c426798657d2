/*
 * Builds the complete bytes of a stored message in one string, leaving the writing to the caller.
 * The binary header comes first, then the control lines, then the body with the origin text before
 * or after it. The origin text is prepared up front by one of two builders, which share the same
 * on/off test and node wording, and an empty result simply adds nothing.
 */
#include "export/compose.h"

#include "core/address.h"
#include "export/export_charset.h"
#include "formats/charset.h"
#include "formats/kludge.h"
#include "formats/node_list.h"

namespace rovane {
namespace {

// Zero turns the origin off; 1 and 2 also pick its place in ComposeStoredMessage.
bool Wanted(const Config& cfg, const std::string& to) {
  return cfg.NETID_FLAG != 0 && !IsUucpAddressee(to);
}

std::string NetPrefix(const Config& cfg) {
  return cfg.NetString.empty() ? std::string() : cfg.NetString + ": ";
}

// The number is printed as signed 16-bit, so a from_system of 40000 reads "Node -25536".
std::string NodeText(const Config& cfg, const NodeEntry& node, std::uint16_t from_system) {
  return NetPrefix(cfg) + Format("%s [%s] - Node %d", node.name.c_str(), node.phone.c_str(),
                                 static_cast<std::int16_t>(from_system));
}

// Tear and origin lines of FTS echomail; the node's text when the node
// list has it, else the network's.
std::string FtsOrigin(const RunState& rs, const Config& cfg, std::uint16_t from_system,
                      const std::string& to) {
  if (!Wanted(cfg, to)) return {};
  const NodeEntry* node = FindSortedNode(rs.Nodes, from_system);
  const std::string text =
      node ? NodeText(cfg, *node, from_system)
           : Format("%s - Node %d", cfg.NetString.empty() ? "WWIV" : cfg.NetString.c_str(),
                    static_cast<std::int16_t>(from_system));
  return TearAndOriginLines(text, OwnAddress(cfg));
}

}  // namespace

bool IsUucpAddressee(std::string_view to) { return to.starts_with("UUCP"); }

std::string OriginLine(const RunState& rs, const Config& cfg, std::uint16_t from_system,
                       const std::string& to) {
  if (!Wanted(cfg, to)) return {};
  const NodeEntry* node = FindSortedNode(rs.Nodes, from_system);
  if (!node) return {};
  return NodeText(cfg, *node, from_system) + "\r\n\r\n";
}

std::string ComposeStoredMessage(const RunState& rs, const Config& cfg, bool netmail,
                                 const NetHeader& queued, const FidoMsgHeader& h,
                                 const FidoAddress& to, std::string_view text,
                                 std::uint32_t serial) {
  const bool fts = cfg.FTS_FLAG != 0;
  // Only the origin is converted here; `text` is appended below byte for byte.
  const std::string origin = ToWrittenCharset(
      cfg, fts && !netmail ? FtsOrigin(rs, cfg, queued.from_system, h.toUserName)
                           : OriginLine(rs, cfg, queued.from_system, h.toUserName));
  std::string file;
  // The 200 is only an allowance for the control lines; longer ones make the string grow.
  file.reserve(kFidoHeaderSize + 200 + text.size() + origin.size());
  std::uint8_t raw[kFidoHeaderSize];
  EncodeFidoMsgHeader(h, raw);
  // The explicit size keeps zero bytes in the header from ending the copy early.
  file.append(reinterpret_cast<const char*>(raw), sizeof raw);
  if (to.point != 0) file += ToptLine(to.point);
  if (to.zone != cfg.FidoZone) file += IntlLine(to, OwnAddress(cfg));
  file +=
      ExportGateMark(cfg.LocalNode, cfg.NetString, static_cast<std::int16_t>(queued.from_system),
                     static_cast<std::int16_t>(queued.from_user));
  if (fts) file += MsgIdLine(OwnAddress(cfg), serial) + PidLine();
  if (const std::string& set = WrittenCharset(cfg); !set.empty()) {
    file += ChrsLine(set, CharsetLevel(set));
  }
  if (cfg.NETID_FLAG == 1) file += origin;
  file.append(text);
  file += "\r\n";
  if (cfg.NETID_FLAG == 2) file += origin;
  // Appended as a char, because the literal "\0" would count as an empty string and add nothing.
  file += '\0';
  return file;
}

}  // namespace rovane
