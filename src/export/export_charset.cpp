#include "export/export_charset.h"

#include <utility>

#include "formats/charset.h"

namespace rovane {
namespace {

bool Converts(const RunState& rs) {
  return !rs.Charset.empty() && !rs.FidoCharset.empty() && rs.FidoCharset != rs.Charset;
}

std::string Field(const RunState& rs, std::string text, std::size_t max) {
  if (!Converts(rs)) return CutToCharacters(rs.Charset, std::move(text), max);
  std::string out;
  ConvertCharset(rs.Charset, rs.FidoCharset, text, out, max);
  return out;
}

}  // namespace

const std::string& WrittenCharset(const RunState& rs) {
  return rs.FidoCharset.empty() || rs.Charset.empty() ? rs.Charset : rs.FidoCharset;
}

std::string ToWrittenCharset(const RunState& rs, std::string text) {
  if (!Converts(rs)) return text;
  std::string out;
  ConvertCharset(rs.Charset, rs.FidoCharset, text, out);
  return out;
}

void ConvertExported(const RunState& rs, FidoMsgHeader& out, std::string& text,
                     std::size_t name_max, std::size_t subject_max) {
  if (rs.Charset.empty()) return;
  text = ToWrittenCharset(rs, std::move(text));
  out.fromUserName = Field(rs, std::move(out.fromUserName), name_max);
  out.toUserName = Field(rs, std::move(out.toUserName), name_max);
  out.subject = Field(rs, std::move(out.subject), subject_max);
}

}  // namespace rovane
