// Whole-file reads and writes on plain descriptors, relative to an open
// directory: what the passes do once per message, with one system call
// for each step and no stream buffer in between. Each step is a crash
// point and takes injected faults as File does (an open of an existing
// file, a create, a write, a close counted as the flush).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace rovane {

// What is longer reaches a file in several writes of this size (a file
// system block), each a crash point, so that a test can stop a run in the
// middle of a long record. The shipped program has no crash points: it
// writes in one call what it has, a system call per file, not per block.
#ifdef ROVANE_TEST_HOOKS
inline constexpr std::size_t kWritePiece = 4096;
#else
inline constexpr std::size_t kWritePiece = std::size_t{1} << 30;
#endif

// Opens `name` in `dirfd` to be read. Only an ordinary file is opened (a
// FIFO under a message's name must not hang it); a link at the last
// component is followed, and `linked` says so. `st` gets the file's facts.
// -1, with errno, on failure.
// `fd` when it is an ordinary file (its facts in `st`); else it is closed
// and -1 returned, errno saying what it is instead.
int KeepIfRegular(int fd, struct stat& st);

int OpenToReadAt(int dirfd, const std::string& name, struct stat& st, bool& linked);

// Reads `size` bytes from the start of `fd` into `out` (fewer when the
// file is shorter now). False, with errno, on a read error.
bool ReadFromStart(int fd, std::size_t size, std::string& out);

// Creates `name` in `dirfd`: never over an existing file, never through a
// link. -1, with errno, on failure.
int CreateAt(int dirfd, const std::string& name);

// Opens the existing file `name` in `dirfd` (a name of this run's own) to
// write over it, never through a link. -1, with errno, on failure.
int OpenToWriteAt(int dirfd, const std::string& name);

// Opens `path` (relative to the working directory) to append to it,
// creating it when missing: an ordinary file only, never through a link at
// its last component. -1, with errno, on failure: EISDIR for a folder,
// kNotRegularFile for a FIFO or a device.
int OpenToAppend(const std::string& path);

// Writes all of `n` bytes at the current offset, or at `at` (positioned,
// the offset unmoved). False, with errno, when not all of them landed.
bool WriteAll(int fd, const void* src, std::size_t n);
bool WriteAllAt(int fd, const void* src, std::size_t n, std::int64_t at);

// Reads up to `n` bytes at `at`; how many were read (short only at the end
// of the file), or -1 with errno.
std::int64_t ReadAt(int fd, void* dst, std::size_t n, std::int64_t at);

// Closes `fd`; false, with errno, when the close reports a failure.
bool CloseFd(int fd);

// Closes a descriptor whose writes do not matter (only read from, or of a
// file being dropped), so nothing is checked.
void CloseUnchecked(int fd);

// Cuts `fd` to `size` bytes.
bool TruncateFd(int fd, std::int64_t size);

// Removes `name` in `dirfd`.
bool UnlinkAt(int dirfd, const std::string& name);

}  // namespace rovane
