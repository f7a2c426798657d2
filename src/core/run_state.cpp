#include "core/run_state.h"

#include <cstdarg>
#include <cstring>

#include "platform/failure.h"
#include "platform/format.h"

namespace rovane {

void Say(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  rs.out->write(s.data(), static_cast<std::streamsize>(s.size()));
}

void Warn(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  rs.out->write(s.data(), static_cast<std::streamsize>(s.size()));
}

void Die(RunState& rs, int status, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  rs.out->write(s.data(), static_cast<std::streamsize>(s.size()));
  rs.out->flush();
  throw Fatal{status};
}

void Reason(RunState& rs, const std::string& what, int errnum) {
  if (errnum == 0) return;
  *rs.err << "rovane: " << what << ": " << ReasonText(errnum) << '\n';
  rs.err->flush();
}

}  // namespace rovane
