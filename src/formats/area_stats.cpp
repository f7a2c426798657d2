#include "formats/area_stats.h"

#include <algorithm>

#include "formats/bytes.h"
#include "platform/format.h"

namespace rovane {
namespace {

// Readers that know only numbers stop at the name's NUL, so the text sub
// type goes after it, in the room the name leaves.
void PutSubText(std::uint8_t* field, const AreaStats& s) {
  const std::size_t name = std::min(s.area.size(), kAreaNameWidth - 1);
  if (s.sub_text.empty() || name + 2 >= kAreaNameWidth) return;
  PutText(field + name + 1, kAreaNameWidth - name - 1, s.sub_text);
}

bool SubTextChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Only a text this system wrote counts: one of letters and digits after
// the name, in a record of sub type 0, NUL-terminated as PutSubText
// leaves it.
std::string GetSubText(const std::uint8_t* field, const AreaStats& s) {
  const std::size_t name = s.area.size();
  if (s.sub_type != 0 || name + 2 >= kAreaNameWidth) return {};
  std::string text = GetText(field + name + 1, kAreaNameWidth - name - 2);
  if (!std::all_of(text.begin(), text.end(), SubTextChar)) return {};
  return text;
}

}  // namespace

void EncodeAreaStats(const AreaStats& s, std::uint8_t out[kAreaStatsSize]) {
  PutText(out, kAreaNameWidth, s.area);
  PutSubText(out, s);
  Put16(out + 40, s.sub_type);
  Put16(out + 42, s.host_system);
  Put32(out + 44, s.msgs_in);
  Put32(out + 48, s.msgs_out);
  Put32(out + 52, s.bytes_in);
  Put32(out + 56, s.bytes_out);
}

AreaStats DecodeAreaStats(const std::uint8_t in[kAreaStatsSize]) {
  AreaStats s;
  // The name is NUL-terminated: a field full to its last byte is read as
  // far as a writer keeps it, so that its counts stay in one record.
  s.area = GetText(in, kAreaNameWidth - 1);
  s.sub_type = Get16(in + 40);
  s.sub_text = GetSubText(in, s);
  s.host_system = Get16(in + 42);
  s.msgs_in = Get32(in + 44);
  s.msgs_out = Get32(in + 48);
  s.bytes_in = Get32(in + 52);
  s.bytes_out = Get32(in + 56);
  return s;
}

}  // namespace rovane

namespace rovane {

std::string SubTypeText(const AreaStats& s) {
  return s.sub_text.empty() ? Format("%u", static_cast<unsigned>(s.sub_type)) : s.sub_text;
}

}  // namespace rovane
