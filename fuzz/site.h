// A small site built from the fuzz input, for the targets that read a
// whole data directory (--check, a whole run) or a file among others.
//
// The input is a run of sections, each a line "=== <path>" followed by
// the file's bytes up to the next "\n=== " (bytes before the first
// section are the target's own). Paths are relative, of the letters,
// digits and "._-" in up to three "/"-separated parts; others are
// dropped, as is every FIDO.NET line that could name a place outside the
// site (an absolute path, "..", a backslash), so a run writes nowhere
// else. fuzz/seeds.sh packs examples/ in this form.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rovane::fuzz {

struct SiteFile {
  std::string path;
  std::string bytes;
};

// The sections of `input`; `head` gets the bytes before the first.
std::vector<SiteFile> SplitSite(std::string_view input, std::string_view* head = nullptr);

// FIDO.NET without the lines that could lead out of the site.
std::string ConfinedConfig(std::string_view text);

// A folder of this process's own, emptied on construction and removed on
// destruction; made the working directory, as the site's relative paths
// are found from there. On a RAM disk where there is one, as a run syncs.
class ScratchSite {
 public:
  ScratchSite();
  ~ScratchSite();
  ScratchSite(const ScratchSite&) = delete;
  ScratchSite& operator=(const ScratchSite&) = delete;

  // Writes the files (FIDO.NET confined) below the folder; "data" is
  // always there, the data directory.
  void Build(const std::vector<SiteFile>& files);
  // Writes one file below the folder, making its folders.
  void Write(const std::string& path, std::string_view bytes);
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
  std::string old_cwd_;
};

}  // namespace rovane::fuzz
