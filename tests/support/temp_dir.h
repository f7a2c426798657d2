// A fresh temporary directory per test, removed afterwards, and small file
// helpers that fail the test loudly.
#pragma once

#include <set>
#include <string>

namespace rovane::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path()/rel
  std::string operator/(const std::string& rel) const;

 private:
  std::string path_;
};

// Writes bytes to `path`, creating parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
// The bytes of `path`; fails the test when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
void MakeDirs(const std::string& path);
// The names of everything in `dir`, hidden ones included.
std::set<std::string> NamesIn(const std::string& dir);

// A directory held open for a test of code that works through *at calls.
struct OpenDir {
  explicit OpenDir(const std::string& path);
  ~OpenDir();
  OpenDir(const OpenDir&) = delete;
  OpenDir& operator=(const OpenDir&) = delete;
  int fd;
};

}  // namespace rovane::test
