/*
 * Packs a folder's files into one string of name and content pairs and unpacks such a string into
 * files again. PutPiece and TakePiece mirror each other, so a change to the length prefix must be
 * made in both.
 */
#include "replay.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "formats/bytes.h"
#include "platform/file.h"

namespace rovane::bench {
namespace {

void PutPiece(std::string& out, const std::string& piece) {
  std::uint8_t len[4];
  Put32(len, static_cast<std::uint32_t>(piece.size()));
  out.append(reinterpret_cast<const char*>(len), 4);
  out += piece;
}

// The piece is a view into the blob, which must outlive it; `in` moves past the prefix and the
// piece.
std::string_view TakePiece(std::string_view& in) {
  if (in.size() < 4) throw std::runtime_error("replay blob cut short");
  const std::uint32_t len = Get32(reinterpret_cast<const std::uint8_t*>(in.data()));
  // Subtracting 4, rather than adding it to len, cannot wrap. With 10 bytes left, a length of 6
  // passes and 7 throws.
  if (in.size() - 4 < len) throw std::runtime_error("replay blob cut short");
  const std::string_view piece = in.substr(4, len);
  in.remove_prefix(4 + static_cast<std::size_t>(len));
  return piece;
}

}  // namespace

std::string PackFiles(const std::string& folder, const std::string& sub) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(folder) / sub)) {
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).string());
  }
  // Directory iteration has no set order; sorting makes equal trees give equal blobs.
  std::sort(names.begin(), names.end());
  std::string blob;
  for (const std::string& name : names) {
    std::string bytes;
    if (!ReadWholeFile(folder + "/" + name, bytes)) throw std::runtime_error("cannot read " + name);
    PutPiece(blob, name);
    PutPiece(blob, bytes);
  }
  return blob;
}

int ReplayFiles(const std::string& blob_path, const std::string& folder) {
  std::string blob;
  if (!ReadWholeFile(blob_path, blob)) throw std::runtime_error("cannot read " + blob_path);
  std::string_view in(blob);
  int files = 0;
  while (!in.empty()) {
    const std::string path = folder + "/" + std::string(TakePiece(in));
    // A blob that ends after a name throws here, before its file is created.
    const std::string_view bytes = TakePiece(in);
    File f;
    if (!f.Open(path, OpenMode::CreateNew)) throw std::runtime_error("cannot create " + path);
    const bool wrote = f.Write(bytes.data(), bytes.size());
    if (!f.Close() || !wrote) throw std::runtime_error("cannot write " + path);
    ++files;
  }
  return files;
}

}  // namespace rovane::bench
