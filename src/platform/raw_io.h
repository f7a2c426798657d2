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

#include "platform/result.h"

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
// The descriptor, or the reason it could not be opened.
Expected<int> OpenToReadAt(int dirfd, const std::string& name, struct stat& st, bool& linked);

// `fd` when it is an ordinary file (its facts in `st`); else it is closed
// and the error says what it is instead. `file` names it in the error.
Expected<int> KeepIfRegular(int fd, struct stat& st, const std::string& file = {});

// Reads `size` bytes from the start of `fd` into `out` (fewer when the
// file is shorter now).
Status ReadFromStart(int fd, std::size_t size, std::string& out);

// Creates `name` in `dirfd`: never over an existing file, never through a
// link.
Expected<int> CreateAt(int dirfd, const std::string& name);

// Opens the existing file `name` in `dirfd` (a name of this run's own) to
// write over it, never through a link.
Expected<int> OpenToWriteAt(int dirfd, const std::string& name);

// Opens `path` (relative to the working directory) to append to it,
// creating it when missing: an ordinary file only, never through a link at
// its last component. The reason of a failure is EISDIR for a folder,
// kNotRegularFile for a FIFO or a device.
Expected<int> OpenToAppend(const std::string& path);

// Writes all of `n` bytes at the current offset, or at `at` (positioned,
// the offset unmoved). An error when not all of them landed.
Status WriteAll(int fd, const void* src, std::size_t n);
Status WriteAllAt(int fd, const void* src, std::size_t n, std::int64_t at);

// Reads up to `n` bytes at `at`; how many were read (short only at the end
// of the file).
Expected<std::int64_t> ReadAt(int fd, void* dst, std::size_t n, std::int64_t at);

// Closes `fd`; an error when the close reports a failure.
Status CloseFd(int fd);

// Closes a descriptor whose writes do not matter (only read from, or of a
// file being dropped), so nothing is checked.
void CloseUnchecked(int fd);

// Cuts `fd` to `size` bytes.
Status TruncateFd(int fd, std::int64_t size);

// Removes `name` in `dirfd`.
Status UnlinkAt(int dirfd, const std::string& name);

}  // namespace rovane
