// Fault injection for tests: make the Nth write, rename, create, flush,
// open of an existing file, sync, removal of a file or read of a directory
// listing fail, so every error path can be driven in-process. It exists
// only where ROVANE_TEST_HOOKS is defined (the build of the tests); in the
// shipped program Hit() is always false.
#pragma once

namespace rovane::fault {

enum class Op { Write, Rename, Create, Flush, Open, Sync, Remove, List };  // List last

#ifdef ROVANE_TEST_HOOKS
// Fail the `nth` (1-based) operation of that kind from now on; 0 disarms.
void FailNth(Op op, int nth);
// The same with `errnum` as the reason (EACCES: a permission that binds
// even root) where the operation takes one, until Reset; the usual reason
// otherwise.
void FailNth(Op op, int nth, int errnum);
// The reason an injected failure of `op` gives: the one armed, or `usual`.
int Errno(Op op, int usual);
void Reset();
// Called by the platform before each operation; true means "fail it".
bool Hit(Op op);
// Whether the failure armed for `op` is still to come (the run never got
// that far).
bool Pending(Op op);
// Whether any failure is armed.
bool AnyPending();
#else
// Inlined even in a build without optimisation, so the shipped program has
// no symbol of them.
[[gnu::always_inline]] inline bool Hit(Op /*op*/) { return false; }
[[gnu::always_inline]] inline int Errno(Op /*op*/, int usual) { return usual; }
#endif

}  // namespace rovane::fault
