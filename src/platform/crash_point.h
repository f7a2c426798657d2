// Crash points: a test build (tests/crash) can end the process abruptly,
// with SIGKILL, right before the Nth file-system operation that opens or
// changes a file, to show that a run killed at any moment loses and
// damages nothing. They exist only where ROVANE_TEST_HOOKS is defined
// (the build of the tests); in the shipped program Point() is nothing.
#pragma once

namespace rovane::crash {

#ifdef ROVANE_TEST_HOOKS
// Kill the process at the `nth` (1-based) operation from now on; 0 disarms.
void Arm(long nth);
// Called by the platform before each such operation.
void Point();
// Done right before the kill (the power-cut test makes the disk what a
// power cut would leave); nullptr for none.
void BeforeKill(void (*action)());
// Operations seen since the process started (for the test to learn how
// many points a run has).
long Count();
// Whether a kill is armed.
bool Armed();
#else
// Inlined even in a build without optimisation, so the shipped program has
// no symbol of it.
[[gnu::always_inline]] inline void Point() {}
#endif

}  // namespace rovane::crash
