/*
 * Prints one listing row, the size padded to five columns, the addressee padded or cut to 13.
 */
#include "import/import_listing.h"

namespace rovane {

void PrintImportLine(RunState& rs, const std::string& date, std::int32_t size,
                     const std::string& to, const std::string& sender) {
  Say(rs, "%s %5ld %-13.13s %s\n", date.c_str(), static_cast<long>(size), to.c_str(),
      sender.c_str());
}

}  // namespace rovane
