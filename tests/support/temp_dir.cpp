/*
 * Gives tests a private scratch directory and plain file access inside it. TempDir claims a
 * directory when constructed and deletes the whole tree when destroyed; its / operator yields the
 * path strings the free functions take. Failed writes, reads and opens are recorded with
 * ADD_FAILURE, which lets the test run on, while MakeDirs and Exists drop their error codes.
 */
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace rovane::test {

TempDir::TempDir() {
  std::random_device rd;
  fs::path base = fs::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    fs::path p = base / ("rovane-test-" + std::to_string(rd()));
    std::error_code ec;
    // False without an error when the name already exists, so another run's directory is never
    // adopted; the next random number is tried instead.
    if (fs::create_directory(p, ec)) {
      path_ = p.string();
      return;
    }
  }
  ADD_FAILURE() << "cannot create a temporary directory";
}

TempDir::~TempDir() {
  std::error_code ec;
  // path_ is still empty if all 100 tries failed. The error code keeps remove_all from reporting
  // failure by an exception, which must not leave a destructor.
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& rel) const { return path_ + "/" + rel; }

void MakeDirs(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) MakeDirs(p.parent_path().string());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

OpenDir::OpenDir(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
  if (fd < 0) ADD_FAILURE() << "cannot open " << path;
}

OpenDir::~OpenDir() {
  if (fd >= 0) ::close(fd);
}

}  // namespace rovane::test
