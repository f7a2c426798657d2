// An open directory. The files of one area are opened, renamed and
// removed relative to it, so no path is walked from the root again for
// each message, and the directory cannot be swapped for another in the
// middle of a pass.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace rovane {

// One entry of a directory listing: its name, and whether it is an
// ordinary file or a folder (a link is followed to tell).
struct NameEntry {
  std::string name;
  bool file = false;
  bool dir = false;
};

class DirHandle {
 public:
  DirHandle() = default;
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  DirHandle(DirHandle&& other) noexcept;
  DirHandle& operator=(DirHandle&& other) noexcept;
  ~DirHandle();

  // Opens the directory `path` (an empty text is the working directory);
  // an error when it cannot be opened as a directory.
  Status Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // `name` in this directory, for messages.
  std::string PathOf(std::string_view name) const;
  // Whether `other` is open on this same directory, by whatever name.
  bool SameAs(const DirHandle& other) const;

  // Every entry but "." and "..", in the order the directory gives them.
  // The kind of entry comes from the listing itself; only where it says
  // nothing (or names a link) is the entry looked at. An error when the
  // directory cannot be read.
  Status List(std::vector<NameEntry>& out) const;
  // Open, then List.
  Status OpenAndList(const std::string& path, std::vector<NameEntry>& out);

 private:
  int fd_ = -1;
  std::string path_;
  mutable bool read_ = false;  // listed before: the next listing starts over
};

// Every entry of `dir` (files, folders, links), in no order, with whether
// it is an ordinary file, as cheaply as the directory tells it; none when
// the directory cannot be read.
std::vector<NameEntry> ListNames(const std::string& dir);

// Directories whose listing could not be read in this process, each once,
// in the order found. Where a listing is read often only a lookup or a
// clean-up is lost and the work goes on without it; the run names what is
// left here at its end and ends failed. Taking them clears the record.
// Each error's file is the directory ("." for the working one).
std::vector<Error> TakeUnreadDirs();
// `path` was named where its listing failed: the end of the run need not.
void ForgetUnreadDir(const std::string& path);

}  // namespace rovane
