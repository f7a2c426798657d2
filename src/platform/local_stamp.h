// Local calendar time back to a time stamp: the inverse of ToLocalTime.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace rovane {

// The stamp (seconds since 1970 UTC) of `t` read in the local time zone
// (TZ); the weekday is not looked at. Nothing when `t` names no such moment
// (31 February, an hour skipped by a change to summer time) or one outside
// the unsigned 32-bit stamps.
std::optional<std::uint32_t> StampOfLocalTime(const LocalTime& t);

}  // namespace rovane
