// Removes many files at once, as the import does with the spares left at
// the end of its pass. Removing a file frees its blocks, and on a disk
// mounted with online discard that waits for the disk: about 60 us a file
// measured there, most of it off the processor. A few threads overlap
// those waits. The crash points, injected faults and the power-cut model's
// record of each removal are taken first, in order, in the calling thread,
// so that a test sees the same steps as with one thread.
#pragma once

#include <string>
#include <vector>

namespace rovane {

struct NameToRemove {
  int dirfd = -1;  // the open directory that holds it
  std::string name;
};

// For each name, 0 when it is gone (ENOENT counts as gone), else the reason.
std::vector<int> RemoveMany(const std::vector<NameToRemove>& names);

}  // namespace rovane
