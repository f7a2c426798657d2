#include "import/import_listing.h"

namespace rovane {
namespace {

void PrintRule(RunState& rs) { Say(rs, "%s\n", std::string(78, '~').c_str()); }

}  // namespace

void PrintImportHeading(RunState& rs) {
  if (rs.sub_type == 0) {
    Say(rs, "Mail:\n");
  } else {
    Say(rs, "Sub %ld:\n", static_cast<long>(rs.sub_type));
  }
  Say(rs, "Date       Time     %-5s %-13.13s %s\n", "Size", "To", "From");
  PrintRule(rs);
}

void PrintImportLine(RunState& rs, const std::string& date, std::int32_t size,
                     const std::string& to, const std::string& sender) {
  Say(rs, "%s %5ld %-13.13s %s\n", date.c_str(), static_cast<long>(size), to.c_str(),
      sender.c_str());
}

void PrintImportFooter(RunState& rs, std::int32_t msgs, std::int32_t bytes) {
  PrintRule(rs);
  Say(rs, "%ld Messages, %ld Bytes\n\n", static_cast<long>(msgs), static_cast<long>(bytes));
}

}  // namespace rovane
