/*
 * Cuts a fuzz input into numbers and pieces by shrinking one view from the front, so the order of
 * calls decides what each byte means.
 */
#include "fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include <unistd.h>

#include "platform/file.h"
#include "platform/file_ops.h"

namespace rovane::fuzz {

RunState QuietRunState() {
  // Static because the returned state keeps pointers to it.
  static std::ostream nowhere(nullptr);  // no buffer: every write is dropped
  RunState rs;
  rs.listing.out = &nowhere;
  rs.listing.err = &nowhere;
  return rs;
}

Config FuzzConfig() {
  Config cfg;
  cfg.MyNode = 7;
  cfg.LocalNode = 1;
  cfg.FidoZone = 1;
  cfg.FidoNet = 100;
  cfg.FidoNode = 5;
  cfg.NetString = "FuzzNet";
  return cfg;
}

std::uint8_t Input::Byte() {
  if (rest_.empty()) return 0;
  const auto b = static_cast<std::uint8_t>(rest_[0]);
  rest_.remove_prefix(1);
  return b;
}

std::uint16_t Input::Word() {
  // A statement of its own fixes the read order: bytes 34 12 give 0x1234.
  const std::uint16_t lo = Byte();
  return static_cast<std::uint16_t>(lo | (Byte() << 8));
}

std::string_view Input::Take(std::size_t n) {
  const std::string_view taken = rest_.substr(0, n);
  // Drops what was taken, not `n`, which may exceed what is left.
  rest_.remove_prefix(taken.size());
  return taken;
}

// The name is fixed per process, so only one object may live at a time.
ScratchFile::ScratchFile(std::string_view bytes)
    : path_((std::filesystem::temp_directory_path() /
             ("rovane-fuzz." + std::to_string(getpid())))
                .string()) {
  File f;
  if (!f.Open(path_, OpenMode::Truncate) || !f.Write(bytes.data(), bytes.size()) || !f.Close())
    std::abort();  // the harness itself is broken, not the parser
}

ScratchFile::~ScratchFile() { (void)RemoveFile(path_); }  // a scratch name: nothing to report

}  // namespace rovane::fuzz
