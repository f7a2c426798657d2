/*
 * Builds each control line as a string, passing byte 1 and the closing CR LF to the format as the
 * numbers 1, 13 and 10. ChrsIdentifier goes the other way and picks a name out of a line already
 * read, without its byte 1.
 */
#include "formats/kludge.h"

#include "formats/version.h"
#include "platform/format.h"

namespace rovane {

std::string ImportGateMark(std::int16_t local_node) {
  return Format("%cDUZODUZE: %d%c%c", 1, local_node, 13, 10);
}

std::string ExportGateMark(std::int16_t local_node, const std::string& network,
                           std::int16_t from_node, std::int16_t from_user) {
  return Format("%cDUZODUZE: %d %s N%d U%d%c%c", 1, local_node, network.c_str(), from_node,
                from_user, 13, 10);
}

std::string ToptLine(std::int16_t point) { return Format("%cTOPT %d%c%c", 1, point, 13, 10); }

std::string IntlLine(const FidoAddress& dest, const FidoAddress& own) {
  return Format("%cINTL %d:%d/%d %d:%d/%d%c%c", 1, dest.zone, dest.net, dest.node, own.zone,
                own.net, own.node, 13, 10);
}

std::string MsgIdLine(const FidoAddress& own, std::uint32_t serial) {
  // The cast matches %lx, and the zero padding keeps the width at eight: 0x1a2b gives 00001a2b.
  return Format("%cMSGID: %d:%d/%d %08lx%c%c", 1, own.zone, own.net, own.node,
                static_cast<unsigned long>(serial), 13, 10);
}

std::string ChrsLine(const std::string& identifier, int level) {
  return Format("%cCHRS: %s %d%c%c", 1, identifier.c_str(), level, 13, 10);
}

std::string ChrsIdentifier(std::string_view kludge) {
  std::string_view rest;
  if (kludge.starts_with("CHRS:")) {
    rest = kludge.substr(5);
  } else if (kludge.starts_with("CHARSET:")) {
    rest = kludge.substr(8);
  } else {
    return {};
  }
  // A prefix followed only by blanks gives an empty identifier.
  const std::size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  rest = rest.substr(start);
  // With no blank or line end after the name, the search gives npos and the whole rest is taken; "
  // CP437 2" gives "CP437".
  return std::string(rest.substr(0, rest.find_first_of(" \t\r\n")));
}

std::string PidLine() { return Format("%cPID: rovane %s%c%c", 1, kVersion, 13, 10); }

std::string TearAndOriginLines(const std::string& text, const FidoAddress& own) {
  constexpr std::size_t kOriginMax = 79;
  const std::string head = " * Origin: ";
  const std::string address = Format(" (%d:%d/%d)", own.zone, own.net, own.node);
  // The sizes are unsigned, so they are compared before subtracting, or a long address would wrap
  // to a huge room. For 2:280/1 the head takes 11 and the address 10, which leaves 58.
  const std::size_t room = kOriginMax > head.size() + address.size()
                               ? kOriginMax - head.size() - address.size()
                               : 0;
  return "---\r" + head + text.substr(0, room) + address + "\r";
}

}  // namespace rovane
