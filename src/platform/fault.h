// Fault injection for tests: make the Nth write, rename, create, flush or
// open of an existing file fail, so every error path can be driven
// in-process. It exists only where ROVANE_TEST_HOOKS is defined (the
// build of the tests); in the shipped program Hit() is always false.
#pragma once

namespace rovane::fault {

enum class Op { Write, Rename, Create, Flush, Open };

#ifdef ROVANE_TEST_HOOKS
// Fail the `nth` (1-based) operation of that kind from now on; 0 disarms.
void FailNth(Op op, int nth);
void Reset();
// Called by the platform before each operation; true means "fail it".
bool Hit(Op op);
#else
inline bool Hit(Op /*op*/) { return false; }
#endif

}  // namespace rovane::fault
