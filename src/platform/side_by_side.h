// Tasks that touch nothing of one another's, run side by side by a few
// threads: the export numbers the staged messages of many directories
// this way, each directory's in order by one thread, since a rename costs
// about as much of the processor as writing the message did and a batch
// spans many directories.
//
// Where a test hook is armed (a crash point, an injected fault, the
// power-cut model; test builds only) the tasks run one after another in
// the calling thread, so that the Nth step a test picks is the same step
// in every run.
#pragma once

#include <cstddef>
#include <functional>

namespace rovane {

// Runs task(0) ... task(count - 1), each once, on at most `threads`
// threads, the calling one among them, and returns when all are done.
// A thread that cannot be started leaves its share to the others. A task
// must not throw: it says its failure as a value.
void RunSideBySide(std::size_t count, std::size_t threads,
                   const std::function<void(std::size_t)>& task);

}  // namespace rovane
