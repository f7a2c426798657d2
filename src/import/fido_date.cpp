/*
 * Reads a message's date text in two forms, told apart by how many fields the spaces leave: "01
 * Jan 86  02:34:56" has four, "Wed 01 Jan 86 02:34" five. ReadForm splits the text and has the
 * matchers fill one LocalTime, which may be partly written when one refuses, so it counts only on
 * success. ParseFidoDate goes on to make a stamp of it; IsFidoDateForm stops at the match.
 */
#include "import/fido_date.h"

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/local_stamp.h"

namespace rovane {
namespace {

// A run of spaces separates like one, and spaces at either end add no field. The views point into
// `text`.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    if (end > pos) out.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

// One or two digits in [lo, hi].
bool Small(std::string_view t, int lo, int hi, int& out) {
  // Two digits at most also keep `v` below 100, so it cannot overflow.
  if (t.empty() || t.size() > 2) return false;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return v >= lo && v <= hi;
}

bool Month(std::string_view t, int& out) {
  for (int m = 0; m < 12; ++m) {
    if (EqualNoCase(t, kMonthNames[m])) {
      out = m + 1;
      return true;
    }
  }
  return false;
}

// "hh:mm:ss", or "hh:mm" when seconds are not required.
bool Time(std::string_view t, bool seconds, LocalTime& lt) {
  const std::size_t a = t.find(':');
  if (a == std::string_view::npos || !Small(t.substr(0, a), 0, 23, lt.hour)) return false;
  const std::string_view rest = t.substr(a + 1);
  const std::size_t b = rest.find(':');
  if (!seconds) {
    lt.second = 0;
    return b == std::string_view::npos && Small(rest, 0, 59, lt.minute);
  }
  return b != std::string_view::npos && Small(rest.substr(0, b), 0, 59, lt.minute) &&
         Small(rest.substr(b + 1), 0, 59, lt.second);
}

// day, month, year, then the time.
bool DayMonthYear(const std::vector<std::string_view>& f, std::size_t i, bool seconds,
                  LocalTime& lt) {
  int yy = 0;
  if (!Small(f[i], 1, 31, lt.day) || !Month(f[i + 1], lt.month) || !Small(f[i + 2], 0, 99, yy) ||
      !Time(f[i + 3], seconds, lt)) {
    return false;
  }
  // Two-digit years pivot at 80: 79 becomes 2079, 80 becomes 1980.
  lt.year = yy < 80 ? 2000 + yy : 1900 + yy;
  return true;
}

bool ReadForm(std::string_view text, LocalTime& lt) {
  const std::vector<std::string_view> f = Fields(text);
  if (f.size() == 4) return DayMonthYear(f, 0, true, lt);
  // The weekday is checked for its length alone, not for its name or against the date.
  if (f.size() == 5) return f[0].size() == 3 && DayMonthYear(f, 1, false, lt);
  return false;
}

}  // namespace

std::optional<std::uint32_t> ParseFidoDate(std::string_view text) {
  LocalTime lt;
  if (!ReadForm(text, lt)) return std::nullopt;
  return StampOfLocalTime(lt);
}

bool IsFidoDateForm(std::string_view text) {
  LocalTime lt;
  return ReadForm(text, lt);
}

}  // namespace rovane
