// A checked, owning handle on one open file.
//
// Every operation reports failure through its result, an Error naming the
// file (platform/result.h); nothing here prints.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/result.h"

namespace rovane {

enum class OpenMode {
  Read,        // existing file, bytes ("rb")
  ReadNoLink,  // the same, never through a symbolic link at the last component
  Update,      // existing file, read and write in place ("r+b")
  CreateNew,   // create empty, fail if it exists ("wb" + exclusive)
  Truncate,    // create or truncate, read and write ("w+b")
  Append,      // append, create when missing ("a+b")
};

class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();  // closes without checking; call Close() where the result matters

  // Opens `path`; on failure the handle stays closed.
  // Anything but an ordinary file (a folder, a pipe, a device) is refused,
  // and a mode that writes never follows a symbolic link at the last
  // component.
  Status Open(const std::string& path, OpenMode mode);
  bool IsOpen() const { return fp_ != nullptr; }
  const std::string& path() const { return path_; }
  // The descriptor, for a sync of its file system (platform/sync.h).
  int fd() const { return fp_ ? fileno(fp_) : -1; }

  // Reads up to n bytes; how many were read (short only at the end of the
  // file).
  Expected<std::size_t> Read(void* dst, std::size_t n);
  Status Write(const void* src, std::size_t n);
  Status Write(const std::string& s) { return Write(s.data(), s.size()); }
  Status Seek(std::int64_t offset, int whence = SEEK_SET);
  Expected<std::int64_t> Tell();
  // Size from the end of the file. Keeps the position.
  Expected<std::int64_t> Size();
  Status Flush();
  // Flushes, then makes the data durable (platform/sync.h).
  Status Sync();

  // Positioned reads and writes straight on the file, past the stream's
  // buffer and position: for a file that is used only so (the queue),
  // one system call each. ReadAt gives how many bytes were read (short
  // only at the end of the file); SizeNow is the file's size now.
  Expected<std::int64_t> ReadAt(void* dst, std::size_t n, std::int64_t at);
  Status WriteAt(const void* src, std::size_t n, std::int64_t at);
  Expected<std::int64_t> SizeNow();
  // Flushes, then cuts the file to `size` bytes and moves to its end; used
  // to take back a record that could not be completed.
  Status Truncate(std::int64_t size);
  // Flushes and closes; an error when anything failed on the way.
  Status Close();

 private:
  // An Error on this file for errno now (for `reason` when not 0).
  Error Failed(int reason = 0) const;

  std::FILE* fp_ = nullptr;
  std::string path_;
  int errno_ = 0;  // why a write or flush failed, for Close to tell
};

// The whole contents of a file, or why it cannot be opened or read.
// `mode` is Read or ReadNoLink.
Status ReadWholeFile(const std::string& path, std::string& out, OpenMode mode = OpenMode::Read);

}  // namespace rovane
