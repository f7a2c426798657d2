// The plain-write yardstick of the export benchmark: the files that a run
// wrote, kept as one blob and written back into a fresh setup, so that the
// same bytes land in the same number of files with nothing else done.
//
// Blob: for each file, its path relative to the setup folder and its
// bytes, each preceded by a 32-bit little-endian length.
#pragma once

#include <string>

namespace rovane::bench {

// Every ordinary file under <folder>/<sub>, in name order, as a blob.
std::string PackFiles(const std::string& folder, const std::string& sub);
// Writes each file of the blob at `blob_path` under `folder`, creating it
// new (its folder must exist). Returns the number of files.
int ReplayFiles(const std::string& blob_path, const std::string& folder);

}  // namespace rovane::bench
