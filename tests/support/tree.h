// Whole-directory views for tests that run the binary more than once over
// one setup: every file with its bytes, and every record the runs
// published for the board.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/packet.h"

namespace rovane::test {

// Every ordinary file below `dir`, by its path relative to `dir`, with its
// bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir);

// The records of every P<n>.NET (any case) in `datadir`, in the order of n;
// a packet that does not parse whole fails the test.
std::vector<NetRecord> PublishedRecords(const std::string& datadir);

// The subject of a record of type 2, 5, 7 or 26.
std::string SubjectOf(const NetRecord& rec);

}  // namespace rovane::test
