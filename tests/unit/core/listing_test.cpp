// The run's listing: a quiet run drops the listing's own lines and keeps
// every warning and error; what is said once is said once for the whole
// run, whichever form said it; and the passes' forms (taking the run
// state) print through the run state's listing, not beside it.
#include "core/listing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

#include "core/run_state.h"

namespace rovane {
namespace {

struct Streams {
  std::ostringstream out, err;
  void Into(Listing& l) {
    l.out = &out;
    l.err = &err;
  }
};

TEST(Listing, AQuietRunKeepsTheWarningsAndErrorsAlone) {
  struct Case {
    const char* what;
    void (*say)(Listing&);
    bool kept_when_quiet;
  };
  const Case cases[] = {
      {"Say", [](Listing& l) { Say(l, "line %d\n", 1); }, false},
      {"SaySummary", [](Listing& l) { SaySummary(l, "line %d\n", 1); }, false},
      {"Warn", [](Listing& l) { Warn(l, "line %d\n", 1); }, true},
      {"Caution", [](Listing& l) { Caution(l, "line %d\n", 1); }, true},
  };
  for (const Case& c : cases) {
    for (const bool quiet : {false, true}) {
      Listing l;
      Streams s;
      s.Into(l);
      l.quiet = quiet;
      c.say(l);
      EXPECT_EQ(s.out.str(), !quiet || c.kept_when_quiet ? "line 1\n" : "") << c.what << quiet;
      EXPECT_EQ(s.err.str(), "") << c.what;
      EXPECT_FALSE(l.failed) << c.what << ": the caller says whether the run failed";
    }
  }
}

TEST(Listing, ReasonsGoToTheErrorStreamInAQuietRunToo) {
  Listing l;
  Streams s;
  s.Into(l);
  l.quiet = true;
  Reason(l, "fido/1.MSG", EACCES);
  Reason(l, "fido/2.MSG", 0);  // a damaged file: no system reason to name
  Tell(l, Severity::Error, "fido/1.MSG: what to do");
  EXPECT_EQ(s.err.str(),
            "rovane: fido/1.MSG: Permission denied\n"
            "rovane: fido/1.MSG: what to do\n");
  EXPECT_EQ(s.out.str(), "");
}

TEST(Listing, WhatIsSaidOnceIsSaidOnceForTheRun) {
  RunState rs;
  Streams s;
  s.Into(rs.listing);
  Caution(rs, "Warning in FIDO.NET file Line %d\n", 3);
  Caution(rs.listing, "Warning in FIDO.NET file Line %d\n", 3);  // the same text
  Caution(rs, "Warning in FIDO.NET file Line %d\n", 4);
  Tell(rs, Severity::Warning, "FIDO.NET line 3");
  Tell(rs.listing, Severity::Warning, "FIDO.NET line 3");
  EXPECT_EQ(s.out.str(), "Warning in FIDO.NET file Line 3\nWarning in FIDO.NET file Line 4\n");
  EXPECT_EQ(s.err.str(), "rovane: FIDO.NET line 3\n");
}

TEST(Listing, TheRunStatesFormsPrintThroughItsListing) {
  RunState rs;
  Streams s;
  s.Into(rs.listing);
  rs.listing.quiet = true;
  Say(rs, "dropped\n");
  SaySummary(rs, "dropped\n");
  Warn(rs, "kept %s\n", "warning");
  Reason(rs, "ROVANE.DAT", EIO);
  MarkFailed(rs);
  EXPECT_TRUE(rs.listing.failed);
  try {
    Die(rs, 255, "kept %s\n", "fatal");
    ADD_FAILURE() << "Die returned";
  } catch (const Fatal& f) {
    EXPECT_EQ(f.status, 255);
  }
  EXPECT_EQ(s.out.str(), "kept warning\nkept fatal\n");
  EXPECT_EQ(s.err.str(), "rovane: ROVANE.DAT: Input/output error\n");
}

}  // namespace
}  // namespace rovane
