// What every fuzz target shares: a run state of a plausible gateway that
// prints nowhere, numbers taken from the front of the input, and a file
// holding the input for the parsers that read files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/run_state.h"

namespace rovane::fuzz {

// Gateway 1:100/5, WWIV node 7, local board 1; output thrown away.
RunState QuietRunState();

// Takes little-endian numbers off the front of the input; 0 once it is
// used up. The rest is what the parser gets.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  std::uint8_t Byte();
  std::uint16_t Word();
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// Writes `bytes` to this process's scratch file and returns its path.
const std::string& ScratchFile(std::string_view bytes);

}  // namespace rovane::fuzz
