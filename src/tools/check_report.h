// The listing of rovane --check: sections of plain lines, with each
// finding marked, so that a sysop can grep for them. A problem would make
// a run fail or lose mail; a note needs no change.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace rovane::tools {

struct CheckReport {
  std::ostream* out = nullptr;
  RunState* rs = nullptr;  // where the system's reasons go (Reason)
  int problems = 0;
  int notes = 0;
};

// "<indent>PROBLEM: <text>" and "<indent>note: <text>", each one line.
void Problem(CheckReport& r, const std::string& text, std::string_view indent = "  ");
void Note(CheckReport& r, const std::string& text, std::string_view indent = "  ");

// "can't read it" for `path`, and the system's reason on standard error.
void CannotRead(CheckReport& r, const std::string& path, const Error& error);

// The whole file at `path` into `bytes`; when it cannot be read, false,
// said as CannotRead says it.
bool ReadForCheck(CheckReport& r, const std::string& path, std::string& bytes);

// Each line of `text` (what the reader printed) with `indent` in front.
void Indented(CheckReport& r, std::string_view text, std::string_view indent);

}  // namespace rovane::tools
