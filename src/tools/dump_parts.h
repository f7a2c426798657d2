// The readable forms of rovane --dump, one per file format. Each prints
// the file's contents and checks them as it reads; a part that the file
// cuts short or that does not fit the format is reported with its offset
// ("DAMAGED at offset N: ..."), and the dumper then returns false.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/area_stats.h"

namespace rovane::tools {

void Damaged(std::ostream& out, std::int64_t offset, const std::string& what);
// Whether the file of `bytes` ends where its records do, at `whole`; else
// the bytes after the last whole `record` ("60-byte record") are damaged.
bool EndsWithARecord(std::ostream& out, std::string_view bytes, std::size_t whole,
                     const char* record);

// With `utf8` its names, subject and text are shown decoded from the set
// its CHRS kludge names (CP437 without one).
bool DumpStoredMessage(std::ostream& out, std::string_view bytes, bool utf8);
bool DumpStoredMessage(std::ostream& out, std::string_view bytes);
// `kind` names the file in the first line: "WWIV packet", "WWIV queue".
bool DumpNetFile(std::ostream& out, std::string_view bytes, const char* kind);
bool DumpNodeList(std::ostream& out, std::string_view bytes);
bool DumpStatistics(std::ostream& out, std::string_view bytes);
bool DumpPostKeys(std::ostream& out, std::string_view bytes);
bool DumpConfig(std::ostream& out, std::string_view bytes);
bool DumpMsgIdSerial(std::ostream& out, std::string_view bytes);

// The per-area table of ROVANE.DAT and of the traffic report.
void PrintAreaTable(std::ostream& out, const std::vector<AreaStats>& records);

}  // namespace rovane::tools
