// An export setup: a WWIV data directory with the queue the board wrote
// for the gateway's node, a node list, and a FIDO.NET with a chosen number
// of sub entries (all flagged for export) and the netmail entry; the
// entries' directories exist and are empty.
//
//   <folder>/data/FIDO.NET
//   <folder>/data/BBSDATA.NET      1,000 nodes
//   <folder>/data/s7.NET           the queue
//   <folder>/fido/netmail/  <folder>/fido/sub001/ ...
//
// The gateway runs in <folder> as `rovane data /F`.
#pragma once

#include <cstdint>
#include <string>

namespace rovane::bench {

inline constexpr int kNodes = 1000;
inline constexpr int kMaxEntries = 999;

struct ExportSummary {
  int messages = 0;  // in the queue
  int posts = 0, email = 0;
  int expected = 0;  // stored messages a run writes
};

// `messages` queued posts (type 3) and email by name (type 7), and
// `entries` SUB: lines for sub types 1..entries (at most kMaxEntries).
// Nine posts in ten are spread over those sub types, the rest go to subs
// the gateway does not carry. Only the sub type numbers depend on
// `entries`: runs at different entries write the same messages, spread
// over more or fewer directories. The same seed gives the same bytes.
ExportSummary MakeExportSetup(const std::string& folder, int messages, int entries,
                              std::uint64_t seed = 2);

}  // namespace rovane::bench
