// What every fuzz target shares: a run state of a plausible gateway that
// prints nowhere, numbers taken from the front of the input, and a file
// holding the input for the parsers that read files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace rovane::fuzz {

// Gateway 1:100/5, WWIV node 7, local board 1; output thrown away.
RunState QuietRunState();
// A gateway's FIDO.NET values: node 7, board 1, FidoNet 1:100/5.
Config FuzzConfig();

// Takes little-endian numbers off the front of the input; 0 once it is
// used up. The rest is what the parser gets.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  std::uint8_t Byte();
  std::uint16_t Word();
  // The next `n` bytes, fewer where the input ends.
  std::string_view Take(std::size_t n);
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The input as a file, for the parsers that read files: written on
// construction to a name of this process's own (parallel jobs keep
// apart), removed on destruction, so that nothing is left behind however
// the fuzzer ends.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view bytes);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace rovane::fuzz
