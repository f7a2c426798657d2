// What an area directory holds, seen as the passes see it: found in any
// case from its configured text, its stored messages, the high-water mark
// a scanner keeps in 1.msg, and the number the next exported message gets.
// Nothing is opened for writing.
#pragma once

#include <cstdint>
#include <string>

namespace rovane::tools {

struct AreaFacts {
  std::string found;            // the directory as the passes find it
  bool relative = false;        // to the working directory
  bool exists = false;          // a directory of that name is there
  bool writable = false;        // new files can be made in it
  bool readable = false;        // its names can be listed
  std::size_t messages = 0;     // stored messages the import pass would read
  std::int32_t highest = 0;     // the highest number among them
  bool has_high_water = false;  // 1.msg is there with a whole header
  std::uint16_t high_water = 0;
  std::string next_name;  // what the export pass would write first
  // Stored message names end both in "MSG" and in another case: where
  // names are case-sensitive a scanner may read only one of them.
  bool mixed_case = false;
};

// `configured` is the directory as FIDO.NET gives it; in echomail areas
// 1.msg is no message.
AreaFacts LookAtArea(const std::string& configured, bool netmail);

}  // namespace rovane::tools
