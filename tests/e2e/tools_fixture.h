// A copy of the example site in a TempDir for the sysop's tools, and a
// snapshot of a tree to show that a tool changed nothing in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace rovane::test {

// Every entry below `root`: its bytes (files), its kind and its time.
inline std::map<std::string, std::string> Snapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    std::string facts = std::to_string(e.last_write_time().time_since_epoch().count());
    facts += e.is_directory() ? " dir" : " " + ReadFile(e.path().string());
    tree[rel] = facts;
  }
  return tree;
}

class ToolsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(ROVANE_SOURCE_DIR) + "/examples", tmp_.path(),
                          std::filesystem::copy_options::recursive);
  }
  std::string At(const std::string& rel) const { return tmp_ / rel; }
  RunResult Rovane(const std::vector<std::string>& args) { return RunRovane(args, tmp_.path()); }

  TempDir tmp_;
};

}  // namespace rovane::test
