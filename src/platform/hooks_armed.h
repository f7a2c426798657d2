// Whether a test hook is armed (a crash point, an injected fault, the
// power-cut model; test builds only). Work that would otherwise run on
// helper threads runs in order in the calling thread while one is, so
// that the Nth step a test picks is the same step in every run. Always
// false in the shipped program.
#pragma once

namespace rovane {

bool TestHookArmed();

}  // namespace rovane
