/*
 * Reads and writes FidoNet address texts. Faddress fills the missing parts from the own address
 * and changes its text as it goes. NamesNode walks the same separators without changing the text,
 * and tells whether a node was really given, which the result of Faddress cannot show.
 */
#include "formats/address.h"

#include <string_view>

#include "formats/number.h"
#include "platform/format.h"

namespace rovane {

FidoAddress Faddress(std::string& text, const FidoAddress& own) {
  FidoAddress a{own.zone, own.net, own.node, 0};
  bool point = false;
  std::size_t start = 0;
  auto piece = [&](std::size_t end) {
    return Atoi16(std::string_view(text).substr(start, end - start));
  };
  // With "1:100/5.2" the separators set zone 1, net 100 and node 5, and the end sets point 2. With
  // "7" only the end is met, so just the node changes.
  for (std::size_t i = 0;; ++i) {
    if (i >= text.size() || text[i] == '\0') {
      (point ? a.point : a.node) = piece(i);
      return a;
    }
    char c = text[i];
    if (c != ':' && c != '/' && c != '.') continue;
    text[i] = '\0';
    std::int16_t v = piece(i);
    if (c == ':') a.zone = v;
    if (c == '/') a.net = v;
    if (c == '.') {
      point = true;
      a.node = v;
    }
    start = i + 1;
  }
}

bool NamesNode(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  bool zone = false, net = false, point = false;
  std::string_view node;  // the piece the node is taken from
  std::size_t start = 0;
  // Runs one step past the last character, so that the end closes the final piece like a
  // separator.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c != ':' && c != '/' && c != '.' && c != '\0') continue;
    const std::string_view piece = text.substr(start, i - start);
    if (c == ':') zone = true;
    if (c == '/') net = true;
    if (c == '.') {
      point = true;
      node = piece;
    }
    if (c == '\0' && !point) node = piece;
    start = i + 1;
  }
  // "1:100" fails for want of a net, while "100/5" and "1:100/5" pass.
  return HasLeadingDigits(node) && (net || !zone);
}

std::string Fname(const std::string& name, const FidoAddress& a, std::int16_t own_zone) {
  const bool own = a.zone == own_zone;
  if (own && a.point == 0) return Format("%s OF %d/%d", name.c_str(), a.net, a.node);
  if (own) return Format("%s OF %d/%d.%d", name.c_str(), a.net, a.node, a.point);
  if (a.point == 0) return Format("%s OF %d:%d/%d", name.c_str(), a.zone, a.net, a.node);
  return Format("%s OF %d:%d/%d.%d", name.c_str(), a.zone, a.net, a.node, a.point);
}

}  // namespace rovane
