// Early writeback: the data a batch writes starts going to the disk while
// the batch is still being written, so that the sync of the whole file
// system at its end has little left to wait for, and the disk works while
// the run converts the next messages.
//
// Only a hint. A helper thread syncs the file system in the background
// now and then; nothing relies on that: what must be durable is made so
// by the syncs of platform/sync.h, and the power-cut model (power_cut.h)
// counts nothing as durable for it. It reports nothing.
#pragma once

namespace rovane {

// A file of a batch was written on the file system of `fd` (the first
// such file's, for the whole run). Returns at once.
void HintWriteback(int fd);

}  // namespace rovane
