// Making what was written durable, with no more than POSIX promises: a
// file's data survives a power cut once the file is synced (fsync or
// fdatasync), a name once its directory is synced. On Linux one syncfs
// makes every file and name of a file system durable at once, which costs
// far less than a sync per file when many were written.
//
// With syncing off (SYNC: N in FIDO.NET) every call here does nothing and
// succeeds: a power cut may then lose what the run wrote.
#pragma once

#include <string>

#include "platform/result.h"

namespace rovane {

void SetSyncing(bool on);
bool Syncing();

// The data of the open file `fd` (and the size, which reading it back
// needs) on the disk.
Status SyncData(int fd);
// The entries of the open directory `dirfd` (creations, renames, removals).
Status SyncDir(int dirfd);

// The entries of the directory `dir`, opened for it.
Status SyncDirOf(const std::string& dir);

// Whether SyncFileSystem is offered here; where it is not, each file is
// synced by SyncData before it is closed and each directory by SyncDir.
bool FileSystemSyncs();
// Every file and name of the file system that holds `fd`.
Status SyncFileSystem(int fd);

// The most messages one batch of a pass holds: written, synced together,
// then marked. A power cut doubles at most the messages of one batch.
// The export's is larger: a message it writes twice carries its first
// copy's MSGID, which the duplicate checks downstream drop, and each batch
// costs two syncs of the whole file system.
inline constexpr unsigned kSyncBatch = 1000;
inline constexpr unsigned kExportSyncBatch = 4096;
// The batch a pass uses: kSyncBatch (the import) or kExportSyncBatch (the
// export), or what a test set for both; the import's is 1 with syncing off
// (each message is marked as soon as it is written).
unsigned SyncBatch();
unsigned ExportSyncBatch();
#ifdef ROVANE_TEST_HOOKS
void SetSyncBatch(unsigned n);
#endif

// Which file system holds `fd`; 0 when it cannot be told.
unsigned long long FileSystemOf(int fd);

// Syncs the file unless one SyncFileSystem later will (then only hints
// at an early writeback, platform/writeback.h): what a file written as
// part of a batch gets before it is closed.
Status SyncDataUnlessBatched(int fd);

}  // namespace rovane
