// The lines a run reads leniently, where --check names a likely typo with
// what the run makes of it; lines read as written pass.
#include "config/lenient_lines.h"

#include <gtest/gtest.h>

namespace rovane {
namespace {

TEST(LenientLines, ANumberWithTextAfterABlankOrASubLineSplitAtABlankIsNamed) {
  struct Case {
    const char* line;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"FNET: 100", {}},
      {"FNET: 100   ", {}},
      // Leading white space of any kind is skipped, as the run's reading skips it.
      {"FNET: \v100", {}},
      {"FNET: \f-2", {}},
      {"NODE: 7", {}},
      {"COORDINATOR: 0", {}},
      {"fnet: -2", {}},
      {"NETWORK: 1O0 Net", {}},
      {"SUB: 12 1 fido/chat BBS.CHAT Y", {}},
      {"SUB: 12 1 fido/chat BBS.CHAT", {}},  // the reader's own error
      // A typo in a number is a line error (NumberTypo), not a warning.
      {"FNET: 1O0", {}},
      {"SUB: 12 1x fido/chat BBS.CHAT Y", {}},
      {"FZONE:  2 ; home",
       {"\"FZONE:  2 ; home\" reads as FZONE: 2 (the text after the number, \" ; home\", is not "
        "read)"}},
      {"FZONE: \v2 ; home",
       {"\"FZONE: ^K2 ; home\" reads as FZONE: 2 (the text after the number, \" ; home\", is "
        "not read)"}},
      {"COORDINATOR: none",
       {"\"COORDINATOR: none\" reads as COORDINATOR: 0 (it is no number, which reads as 0)"}},
      {"SUB: 12 1 fido/my chat BBS.CHAT Y",
       {"6 fields where a SUB: line has 5: it is split at every blank, so the run reads "
        "directory \"fido/my\", area \"chat\", export flag \"B\" and nothing after; a directory "
        "or area name cannot hold a blank"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LenientReadings(c.line), c.said) << c.line;
  }
}

// A number followed directly by a character that is not a blank is a typo
// of an address: the reader refuses the line.
TEST(LenientLines, ANumberFollowedDirectlyByOtherTextIsATypo) {
  struct Case {
    const char* line;
    std::optional<std::string> typo;
  };
  const Case cases[] = {
      {"FNET: 100", std::nullopt},
      {"FNET: 100 ; ours", std::nullopt},
      {"FNET: 100\t", std::nullopt},
      {"FZONE: none", std::nullopt},  // no digits: read as 0, a warning
      {"NETWORK: 1O0", std::nullopt},
      {"FNET: 1O0", "the number 1 is followed directly by \"O0\""},
      {"FNET: \v1O0", "the number 1 is followed directly by \"O0\""},
      {"node: 7x", "the number 7 is followed directly by \"x\""},
      {"FNODE: +250x ; me", "the number +250 is followed directly by \"x\""},
      {"LOCAL: 1,", "the number 1 is followed directly by \",\""},
      {"SUB: 12 7x fido/chat BBS.CHAT Y", "the host node \"7x\" is no number"},
      {"SUB: 12 7 fido/chat BBS.CHAT Y", std::nullopt},
      {"SUB: 1x 7 fido/chat BBS.CHAT Y", std::nullopt},  // a sub type is no address
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberTypo(c.line), c.typo) << c.line;
  }
}

}  // namespace
}  // namespace rovane
