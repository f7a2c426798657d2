// The lines a run reads leniently, where --check names a likely typo with
// what the run makes of it; lines read as written pass.
#include "config/lenient_lines.h"

#include <gtest/gtest.h>

namespace rovane {
namespace {

TEST(LenientLines, ANumberWithOtherTextOrASubLineSplitAtABlankIsNamed) {
  struct Case {
    const char* line;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"FNET: 100", {}},
      {"FNET: 100   ", {}},
      {"NODE: 7", {}},
      {"COORDINATOR: 0", {}},
      {"fnet: -2", {}},
      {"NETWORK: 1O0 Net", {}},
      {"SUB: 12 1 fido/chat BBS.CHAT Y", {}},
      {"SUB: 12 1 fido/chat BBS.CHAT", {}},  // the reader's own error
      {"FNET: 1O0",
       {"\"FNET: 1O0\" reads as FNET: 1 (the text after the number, \"O0\", is not read)"}},
      {"NODE: 7x", {"\"NODE: 7x\" reads as NODE: 7 (the text after the number, \"x\", is not read)"}},
      {"FZONE:  2 ; home",
       {"\"FZONE:  2 ; home\" reads as FZONE: 2 (the text after the number, \" ; home\", is not "
        "read)"}},
      {"COORDINATOR: none",
       {"\"COORDINATOR: none\" reads as COORDINATOR: 0 (it is no number, which reads as 0)"}},
      {"SUB: 12 1x fido/chat BBS.CHAT Y",
       {"the host node \"1x\" reads as 1 (the text after the number, \"x\", is not read)"}},
      {"SUB: 12 1 fido/my chat BBS.CHAT Y",
       {"6 fields where a SUB: line has 5: it is split at every blank, so the run reads "
        "directory \"fido/my\", area \"chat\", export flag \"B\" and nothing after; a directory "
        "or area name cannot hold a blank"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LenientReadings(c.line), c.said) << c.line;
  }
}

}  // namespace
}  // namespace rovane
