#include "platform/converter.h"

#include <iconv.h>

#include <cerrno>
#include <type_traits>

namespace rovane {

static_assert(std::is_same_v<iconv_t, void*>, "a Converter holds an iconv_t as it is");

namespace {

ConvertStop StopOf(std::size_t result) {
  if (result != static_cast<std::size_t>(-1)) return ConvertStop::Done;
  switch (errno) {
    case E2BIG: return ConvertStop::OutputFull;
    case EILSEQ: return ConvertStop::NoCharacter;
    case EINVAL: return ConvertStop::CutShort;
    default: return ConvertStop::Failed;
  }
}

}  // namespace

Converter OpenConverter(const std::string& from, const std::string& to) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

void CloseConverter(Converter cd) {
  // Nothing is written through a conversion once it is closed, so a failed
  // close leaves nothing undone.
  if (cd != nullptr) (void)iconv_close(cd);
}

void ResetConverter(Converter cd) {
  // A reset without output cannot fail.
  (void)iconv(cd, nullptr, nullptr, nullptr, nullptr);
}

ConvertStop ConvertSome(Converter cd, char** in, std::size_t* in_left, char** out,
                        std::size_t* out_left) {
  return StopOf(iconv(cd, in, in_left, out, out_left));
}

ConvertStop FinishConvert(Converter cd, char** out, std::size_t* out_left) {
  return StopOf(iconv(cd, nullptr, nullptr, out, out_left));
}

}  // namespace rovane
