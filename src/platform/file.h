// A checked, owning handle on one open file.
//
// Every operation reports failure through its result; nothing here prints.
// The handle remembers the path so callers can name the file in messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace rovane {

enum class OpenMode {
  Read,          // existing file, bytes ("rb")
  Update,        // existing file, read and write in place ("r+b")
  CreateNew,     // create empty, fail if it exists ("wb" + exclusive)
  Truncate,      // create or truncate, read and write ("w+b")
  Append,        // append, create when missing ("a+b")
};

class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();  // closes without checking; call Close() where the result matters

  // Opens `path`; on failure the handle stays closed and false is returned.
  // Anything but an ordinary file (a folder, a pipe, a device) is refused,
  // and a mode that writes never follows a symbolic link at the last
  // component. errno tells why it failed.
  bool Open(const std::string& path, OpenMode mode);
  bool IsOpen() const { return fp_ != nullptr; }
  const std::string& path() const { return path_; }
  // The descriptor, for a sync of its file system (platform/sync.h).
  int fd() const { return fp_ ? fileno(fp_) : -1; }

  // Reads up to n bytes; returns how many were read (short at end of file
  // or on error; error() tells which).
  std::size_t Read(void* dst, std::size_t n);
  // True only when exactly n bytes were read.
  bool ReadExact(void* dst, std::size_t n) { return Read(dst, n) == n; }
  bool Write(const void* src, std::size_t n);
  bool Write(const std::string& s) { return Write(s.data(), s.size()); }
  bool Seek(std::int64_t offset, int whence = SEEK_SET);
  std::int64_t Tell();
  // Size from the end of the file; -1 on error. Keeps the position.
  std::int64_t Size();
  bool Flush();
  // Flushes, then makes the data durable (platform/sync.h).
  bool Sync();

  // Positioned reads and writes straight on the file, past the stream's
  // buffer and position: for a file that is used only so (the queue),
  // one system call each. ReadAt returns how many bytes were read (short
  // only at the end of the file), or -1; SizeNow is the file's size now.
  std::int64_t ReadAt(void* dst, std::size_t n, std::int64_t at);
  bool WriteAt(const void* src, std::size_t n, std::int64_t at);
  std::int64_t SizeNow();
  // Flushes, then cuts the file to `size` bytes and moves to its end; used
  // to take back a record that could not be completed.
  bool Truncate(std::int64_t size);
  // Flushes and closes; false when anything failed on the way.
  bool Close();
  bool error() const;

 private:
  std::FILE* fp_ = nullptr;
  std::string path_;
  int errno_ = 0;  // why a write or flush failed, for Close to tell
};

// The whole contents of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace rovane
