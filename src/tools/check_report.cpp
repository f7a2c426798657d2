/*
 * Writes findings to the report's stream, counting each as it is printed, so that the totals match
 * the lines marked by Problem and Note. A file that can't be read is printed but adds to neither
 * total.
 */
#include "tools/check_report.h"

#include "platform/file.h"

namespace rovane::tools {

void Problem(CheckReport& r, const std::string& text, std::string_view indent) {
  *r.out << indent << "PROBLEM: " << text << "\n";
  ++r.problems;
}

void Note(CheckReport& r, const std::string& text, std::string_view indent) {
  *r.out << indent << "note: " << text << "\n";
  ++r.notes;
}

void CannotRead(CheckReport& r, const std::string& path, const Error& error) {
  *r.out << "can't read it\n";
  if (r.rs) Reason(*r.rs, path, error);
}

bool ReadForCheck(CheckReport& r, const std::string& path, std::string& bytes) {
  const Status read = ReadWholeFile(path, bytes);
  if (!read) CannotRead(r, path, read.error());
  return static_cast<bool>(read);
}

void Indented(CheckReport& r, std::string_view text, std::string_view indent) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    *r.out << indent << line << "\n";
    // The last line may lack its line feed; "a\nb" and "a\nb\n" both print two lines.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

}  // namespace rovane::tools
