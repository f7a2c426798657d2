/*
 * Formats each message and hands the finished text to the run's Listing, under the level and
 * severity its own functions use; the Die forms then leave by exception.
 */
#include "core/run_state.h"

#include <cstdarg>

#include "platform/format.h"

namespace rovane {

void Say(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(rs.listing, kLogEvery, s);
}

void SaySummary(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(rs.listing, kLogSummary, s);
}

void Warn(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(rs.listing, kLogErrors, s, Severity::Error);
}

void Caution(RunState& rs, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  // The finished text is what counts as said before, so the same format with other arguments is
  // said again.
  CautionText(rs.listing, s);
}

void Die(RunState& rs, int status, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormat(fmt, ap);
  va_end(ap);
  Print(rs.listing, kLogErrors, s, Severity::Error);
  Die(rs, status);
}

void Die(RunState& rs, int status) {
  // Fatal carries the status alone, so any message has to be printed before this point.
  rs.listing.out->flush();
  throw Fatal{status};
}

}  // namespace rovane
