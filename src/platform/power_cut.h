// A power cut, modelled for the power-cut test (tests/crash): beside what
// a run writes, the platform keeps what a cut would leave of it when the
// disk keeps no more than POSIX promises: a file's contents as of its last
// sync, a directory's names as of its last sync, and what existed before
// the run as it was. At a crash point the test binary makes the disk what
// the model keeps and then kills the process; the next run must lose and
// damage nothing. It exists only where ROVANE_TEST_HOOKS is defined (the
// build of the tests); in the shipped program every call is nothing.
#pragma once

namespace rovane::power {

enum class CutKind {
  Dropped,  // every write since the file's last sync is gone
  Torn,     // those writes reached the disk up to some sector boundary
};

#ifdef ROVANE_TEST_HOOKS
// Starts keeping the model; `seed` varies where torn writes end.
void Enable(CutKind kind, unsigned long seed);
// Whether the model is kept.
bool Enabled();

// Called by the platform before the entry `name` of the directory `dirfd`
// changes (created, linked, renamed, removed). `name` may have a directory
// part; dirfd may be AT_FDCWD.
void BeforeDirChange(int dirfd, const char* name);
// Before the contents of an open file change (written, cut).
void BeforeFileChange(int fd);
// The same for a file given by its path.
void BeforePathChange(const char* path);

// What a sync made durable is learnt from the system calls themselves:
// this build's fsync, fdatasync and syncfs make the call and then tell
// the model what it synced (one file, one directory, or every file and
// directory of a file system), whatever the caller meant by it. Those of
// helper threads are not counted: nothing may rely on them.

// Makes the disk what a power cut at this moment would leave.
void CutNow();
#else
// Inlined even in a build without optimisation, so the shipped program has
// no symbol of them.
[[gnu::always_inline]] inline void BeforeDirChange(int /*dirfd*/, const char* /*name*/) {}
[[gnu::always_inline]] inline void BeforeFileChange(int /*fd*/) {}
[[gnu::always_inline]] inline void BeforePathChange(const char* /*path*/) {}
#endif

}  // namespace rovane::power
