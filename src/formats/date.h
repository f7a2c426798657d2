// The stored message date text: "01 Jan 00  00:00:00" (19 characters).
#pragma once

#include <cstdint>
#include <string>

namespace rovane {

// The stamp (seconds since 1970 UTC) in local time.
std::string Fdate(std::uint32_t stamp);

// "Tue Dec 22 00:13:12 2026": the start-time line of the banner.
std::string CalendarText(std::uint32_t stamp);

}  // namespace rovane
