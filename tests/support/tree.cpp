/*
 * Collects what a directory holds after a run: its regular files with their contents, or the
 * records of its numbered packets. Directory iteration has no set order, so packets are sorted by
 * number before they are read.
 */
#include "support/tree.h"

#include <algorithm>
#include <filesystem>

#include "platform/ascii.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace rovane::test {
namespace {

// n of "P<n>.NET" in any case, or 0.
int PacketNumber(const std::string& name) {
  if (name.size() < 6 || LowerAscii(name[0]) != 'p' ||
      !EqualNoCase(name.substr(name.size() - 4), ".net")) {
    return 0;
  }
  // Drops the P and the extension: "P12.NET" has 7 characters, so 7 - 5 = 2 are taken, "12".
  const std::string digits = name.substr(1, name.size() - 5);
  // Four digits at most keep stoi in range.
  if (digits.empty() || digits.size() > 4 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoi(digits);
}

}  // namespace

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    files[fs::relative(e.path(), dir).string()] = ReadFile(e.path().string());
  }
  return files;
}

std::vector<NetRecord> PublishedRecords(const std::string& datadir) {
  std::vector<std::pair<int, std::string>> packets;
  for (const auto& e : fs::directory_iterator(datadir)) {
    if (int n = PacketNumber(e.path().filename().string()); n > 0) {
      packets.emplace_back(n, e.path().string());
    }
  }
  // Sorting on the int puts P2 before P10, which sorting by name would not.
  std::sort(packets.begin(), packets.end());
  std::vector<NetRecord> records;
  for (const auto& [n, path] : packets) {
    for (NetRecord& r : ReadPacketFile(path)) records.push_back(std::move(r));
  }
  return records;
}

std::string SubjectOf(const NetRecord& rec) {
  std::string body = rec.body;
  if (rec.header.msg_type == kMsgEmailByName || rec.header.msg_type == 26) {
    // Without a NUL, npos + 1 wraps to 0 and the body stays whole.
    body = body.substr(std::min(body.size(), body.find('\0') + 1));  // addressee or sub type
  }
  return body.substr(0, body.find('\0'));
}

}  // namespace rovane::test
