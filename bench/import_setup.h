// An import setup: a WWIV data directory whose FIDO.NET names 20 echomail
// areas and a netmail area, and those areas filled with stored messages as
// a FidoNet tosser leaves them (lower-case N.msg names, CR line ends,
// kludges, tear and origin lines, SEEN-BY and PATH in echomail).
//
//   <folder>/data/FIDO.NET
//   <folder>/fido/netmail/2.msg ...
//   <folder>/fido/echo01/2.msg ... <folder>/fido/echo20/...
//
// The gateway runs in <folder> as `rovane data /W`.
#pragma once

#include <cstdint>
#include <string>

namespace rovane::bench {

inline constexpr int kEchoAreas = 20;

struct ImportSummary {
  int messages = 0;
  int gated = 0;     // already carry this gateway's mark: never imported
  int expected = 0;  // what a run imports
};

// `messages` stored messages, spread over the areas in turn; every fifth
// one is already gated. The same seed gives the same bytes.
ImportSummary MakeImportSetup(const std::string& folder, int messages, std::uint64_t seed = 1);

}  // namespace rovane::bench
