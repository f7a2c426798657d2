/*
 * Brings a message's text, names and subject from the board's set into the outgoing one; one
 * shared test decides whether bytes are converted or only the fields cut.
 */
#include "export/export_charset.h"

#include <utility>

#include "formats/charset.h"

namespace rovane {
namespace {

bool Converts(const Config& cfg) {
  return !cfg.Charset.empty() && !cfg.FidoCharset.empty() && cfg.FidoCharset != cfg.Charset;
}

std::string Field(const Config& cfg, std::string text, std::size_t max) {
  if (!Converts(cfg)) return CutToCharacters(cfg.Charset, std::move(text), max);
  std::string out;
  // The limit counts converted bytes: of 35 one-byte letters that take two bytes each in UTF-8, 17
  // fit a 35-byte name.
  ConvertCharset(cfg.Charset, cfg.FidoCharset, text, out, max);
  return out;
}

}  // namespace

const std::string& WrittenCharset(const Config& cfg) {
  // Without a board set this is the empty Charset, even when FidoCharset is set. The reference
  // points into `cfg`.
  return cfg.FidoCharset.empty() || cfg.Charset.empty() ? cfg.Charset : cfg.FidoCharset;
}

std::string ToWrittenCharset(const Config& cfg, std::string text) {
  if (!Converts(cfg)) return text;
  std::string out;
  ConvertCharset(cfg.Charset, cfg.FidoCharset, text, out);
  return out;
}

void ConvertExported(const Config& cfg, FidoMsgHeader& out, std::string& text, std::size_t name_max,
                     std::size_t subject_max) {
  // Returns before the cuts too, so overlong fields keep their length here.
  if (cfg.Charset.empty()) return;
  text = ToWrittenCharset(cfg, std::move(text));
  out.fromUserName = Field(cfg, std::move(out.fromUserName), name_max);
  out.toUserName = Field(cfg, std::move(out.toUserName), name_max);
  out.subject = Field(cfg, std::move(out.subject), subject_max);
}

}  // namespace rovane
