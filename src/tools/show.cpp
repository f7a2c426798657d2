/*
 * Scans the text once for CR and LF, makes the stretch before a line end visible and adds the
 * caret form of an end that is not the natural one.
 */
#include "tools/show.h"

#include "formats/date.h"
#include "platform/format.h"

namespace rovane::tools {

std::vector<std::string> VisibleLines(std::string_view text, LineEnd natural, bool keep_8bit) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    // A CR as the very last byte counts as a lone CR; the bounds test keeps the look ahead inside
    // the text.
    const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    std::string line = Visible(text.substr(start, i - start), keep_8bit);
    if (crlf && natural != LineEnd::CrLf) line += "^M^J";
    if (!crlf && c == '\r' && natural != LineEnd::Cr) line += "^M";
    // The LF of a pair is skipped below, so this is a lone one, which is natural to neither
    // format.
    if (c == '\n') line += "^J";
    lines.push_back(std::move(line));
    if (crlf) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(Visible(text.substr(start), keep_8bit));
  return lines;
}

std::string StampText(std::uint32_t stamp) {
  return Format("%lu (%s)", static_cast<unsigned long>(stamp), CalendarText(stamp).c_str());
}

}  // namespace rovane::tools
