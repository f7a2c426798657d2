// Fault injection for tests: make the Nth write, rename, create, flush,
// open of an existing file or sync fail, so every error path can be driven
// in-process. Unused in the program.
#pragma once

namespace rovane::fault {

enum class Op { Write, Rename, Create, Flush, Open, Sync };

// Fail the `nth` (1-based) operation of that kind from now on; 0 disarms.
void FailNth(Op op, int nth);
void Reset();
// Called by the platform before each operation; true means "fail it".
bool Hit(Op op);

}  // namespace rovane::fault
