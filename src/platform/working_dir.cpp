/*
 * Asks getcwd with a 4096-byte buffer; a path that overflows it comes back empty.
 */
#include "platform/working_dir.h"

#include <unistd.h>

namespace rovane {

std::string WorkingDirectory() {
  std::string buf(4096, '\0');
  if (!::getcwd(buf.data(), buf.size())) return {};
  buf.resize(buf.find('\0'));
  return buf;
}

}  // namespace rovane
